// A WebM (or, for codecs WebM does not take, Matroska) file of one video
// and one audio track, written whole once every frame is in: the EBML
// header, then the Segment with a SeekHead, Info (with the Duration),
// Tracks, Clusters of SimpleBlocks (each cluster from a video key frame
// on) and Cues, one for each cluster that starts at one. Times in the file
// are in ticks of 0.1 ms, fine enough for 70.086 frames a second to keep
// their times to within 0.05 ms (at whole milliseconds two frames could
// fall on one frame time of a player that counts in frames); the frames
// come with their times in microseconds, as WebCodecs gives them.
'use strict';

// Element IDs, with their length marker bits, as they are written.
const kWebm = {
    EBML: 0x1a45dfa3,
    EBMLVersion: 0x4286,
    EBMLReadVersion: 0x42f7,
    EBMLMaxIDLength: 0x42f2,
    EBMLMaxSizeLength: 0x42f3,
    DocType: 0x4282,
    DocTypeVersion: 0x4287,
    DocTypeReadVersion: 0x4285,
    Segment: 0x18538067,
    SeekHead: 0x114d9b74,
    Seek: 0x4dbb,
    SeekID: 0x53ab,
    SeekPosition: 0x53ac,
    Info: 0x1549a966,
    TimecodeScale: 0x2ad7b1,
    Duration: 0x4489,
    MuxingApp: 0x4d80,
    WritingApp: 0x5741,
    Tracks: 0x1654ae6b,
    TrackEntry: 0xae,
    TrackNumber: 0xd7,
    TrackUID: 0x73c5,
    TrackType: 0x83,
    FlagLacing: 0x9c,
    Language: 0x22b59c,
    CodecID: 0x86,
    CodecPrivate: 0x63a2,
    DefaultDuration: 0x23e383,
    CodecDelay: 0x56aa,
    SeekPreRoll: 0x56bb,
    Video: 0xe0,
    PixelWidth: 0xb0,
    PixelHeight: 0xba,
    DisplayWidth: 0x54b0,
    DisplayHeight: 0x54ba,
    Colour: 0x55b0,
    MatrixCoefficients: 0x55b1,
    Range: 0x55b9,
    TransferCharacteristics: 0x55ba,
    Primaries: 0x55bb,
    ChromaSitingHorz: 0x55b7,
    ChromaSitingVert: 0x55b8,
    Audio: 0xe1,
    SamplingFrequency: 0xb5,
    Channels: 0x9f,
    Cluster: 0x1f43b675,
    Timecode: 0xe7,
    SimpleBlock: 0xa3,
    Cues: 0x1c53bb6b,
    CuePoint: 0xbb,
    CueTime: 0xb3,
    CueTrackPositions: 0xb7,
    CueTrack: 0xf7,
    CueClusterPosition: 0xf1,
};
const kVideoTrack = 1;
const kAudioTrack = 2;
const kTickNs = 100000;
// A block's time is a signed 16-bit offset from its cluster's: 3.2 s.
const kMostClusterTicks = 32767;

// An element as the parts of its bytes: written into a Blob without copying
// the frames.
class EbmlElement {
    constructor(parts, size) {
        this.parts = parts;
        this.size = size;
    }
}

function idBytes(id) {
    const bytes = [];
    for (let v = id; v > 0; v = Math.floor(v / 256)) bytes.unshift(v & 0xff);
    return bytes;
}

// An element's size as an EBML variable-length integer: the fewest bytes
// that hold it (all ones in the value bits would mean "unknown"), or
// exactly `length` bytes.
function sizeBytes(size, length = 0) {
    let n = 1;
    while (size >= 2 ** (7 * n) - 1) ++n;
    if (length) {
        if (length < n) throw new Error(`${size} does not fit ${length} bytes`);
        n = length;
    }
    if (n > 8) throw new Error(`${size} bytes is too large for an element`);
    const bytes = new Array(n);
    let v = size;
    for (let i = n - 1; i >= 0; --i) {
        bytes[i] = v % 256;
        v = Math.floor(v / 256);
    }
    bytes[0] |= 0x100 >> n;
    return bytes;
}

function element(id, payload) {
    const parts = Array.isArray(payload) ? payload : [payload];
    let size = 0;
    const flat = [];
    for (const part of parts) {
        if (part instanceof EbmlElement) {
            for (const p of part.parts) flat.push(p); // not push(...): there may be very many
            size += part.size;
        } else {
            flat.push(part);
            size += part.byteLength;
        }
    }
    const head = new Uint8Array([...idBytes(id), ...sizeBytes(size)]);
    flat.unshift(head);
    return new EbmlElement(flat, head.length + size);
}

// An unsigned integer in the fewest bytes, or exactly `length` bytes.
function uintElement(id, value, length = 0) {
    const bytes = [];
    for (let v = value; v > 0 || bytes.length === 0; v = Math.floor(v / 256)) bytes.unshift(v % 256);
    while (bytes.length < length) bytes.unshift(0);
    return element(id, new Uint8Array(bytes));
}

function floatElement(id, value) {
    const bytes = new Uint8Array(8);
    new DataView(bytes.buffer).setFloat64(0, value);
    return element(id, bytes);
}

function stringElement(id, text) {
    return element(id, new TextEncoder().encode(text));
}

// The Matroska codec IDs of the WebCodecs codecs the page encodes with.
function matroskaCodecId(codec) {
    if (codec.startsWith('vp09')) return 'V_VP9';
    if (codec.startsWith('av01')) return 'V_AV1';
    if (codec.startsWith('avc1')) return 'V_MPEG4/ISO/AVC';
    if (codec === 'opus') return 'A_OPUS';
    if (codec.startsWith('mp4a')) return 'A_AAC';
    throw new Error(`no Matroska codec for ${codec}`);
}

// What a track entry starts with: its number (its UID too), its type (1
// video, 2 audio), no lacing, its codec and the codec's own header if any.
function trackHead(number, type, track) {
    return [
        uintElement(kWebm.TrackNumber, number),
        uintElement(kWebm.TrackUID, number),
        uintElement(kWebm.TrackType, type),
        uintElement(kWebm.FlagLacing, 0),
        stringElement(kWebm.CodecID, matroskaCodecId(track.codec)),
        ...(track.codecPrivate ? [element(kWebm.CodecPrivate, track.codecPrivate)] : []),
    ];
}

function ticksOf(timestampUs) {
    return Math.round((timestampUs * 1000) / kTickNs);
}

class WebmWriter {
    // video: { codec, width, height, frameDurationNs, codecPrivate? } with
    // BT.709 limited-range 4:2:0, chroma sited at the centre of each 2 x 2
    // block; audio: { codec, sampleRate, channels, codecPrivate?, codecDelayNs? }.
    constructor(video, audio) {
        this.video = video;
        this.audio = audio;
        this.blocks = [];
        // WebM holds VP8, VP9 and AV1 with Vorbis and Opus; anything else
        // makes a Matroska file.
        const webm =
            /^V_(VP9|AV1)$/.test(matroskaCodecId(video.codec)) && (!audio || matroskaCodecId(audio.codec) === 'A_OPUS');
        this.docType = webm ? 'webm' : 'matroska';
        this.extension = webm ? 'webm' : 'mkv';
        this.mimeType = webm ? 'video/webm' : 'video/x-matroska';
    }
    addVideo(bytes, timestampUs, keyFrame) {
        this.blocks.push({ track: kVideoTrack, bytes, ticks: ticksOf(timestampUs), keyFrame });
    }
    addAudio(bytes, timestampUs) {
        this.blocks.push({ track: kAudioTrack, bytes, ticks: ticksOf(timestampUs), keyFrame: true });
    }

    tracks() {
        const v = this.video;
        const entries = [
            element(kWebm.TrackEntry, [
                ...trackHead(kVideoTrack, 1, v),
                uintElement(kWebm.DefaultDuration, v.frameDurationNs),
                element(kWebm.Video, [
                    uintElement(kWebm.PixelWidth, v.width),
                    uintElement(kWebm.PixelHeight, v.height),
                    element(kWebm.Colour, [
                        uintElement(kWebm.MatrixCoefficients, 1), // BT.709
                        uintElement(kWebm.Range, 1), // limited ("broadcast")
                        uintElement(kWebm.TransferCharacteristics, 1),
                        uintElement(kWebm.Primaries, 1),
                        uintElement(kWebm.ChromaSitingHorz, 2), // half way
                        uintElement(kWebm.ChromaSitingVert, 2),
                    ]),
                ]),
            ]),
        ];
        const a = this.audio;
        if (a) {
            entries.push(
                element(kWebm.TrackEntry, [
                    ...trackHead(kAudioTrack, 2, a),
                    ...(a.codecDelayNs ? [uintElement(kWebm.CodecDelay, a.codecDelayNs)] : []),
                    // Opus decoders need 80 ms before a point they seek to.
                    ...(a.codec === 'opus' ? [uintElement(kWebm.SeekPreRoll, 80000000)] : []),
                    element(kWebm.Audio, [
                        floatElement(kWebm.SamplingFrequency, a.sampleRate),
                        uintElement(kWebm.Channels, a.channels),
                    ]),
                ]),
            );
        }
        return element(kWebm.Tracks, entries);
    }

    // The blocks in time order (video first at equal times), in clusters
    // that each start at a video key frame, or where a block would be too
    // far from its cluster's time.
    clusters() {
        const order = this.blocks.map((b, i) => [b, i]);
        order.sort(([a, i], [b, j]) => a.ticks - b.ticks || a.track - b.track || i - j);
        const clusters = [];
        let current = null;
        const close = () => {
            if (current)
                clusters.push({
                    ticks: current.ticks,
                    key: current.key,
                    element: element(kWebm.Cluster, current.parts),
                });
        };
        for (const [block] of order) {
            const videoKey = block.track === kVideoTrack && block.keyFrame;
            if (!current || (videoKey && current.parts.length > 1) || block.ticks - current.ticks > kMostClusterTicks) {
                close();
                current = { ticks: block.ticks, key: videoKey, parts: [uintElement(kWebm.Timecode, block.ticks)] };
            }
            const head = new Uint8Array(4);
            head[0] = 0x80 | block.track;
            new DataView(head.buffer).setInt16(1, block.ticks - current.ticks);
            head[3] = block.keyFrame ? 0x80 : 0;
            current.parts.push(element(kWebm.SimpleBlock, [head, block.bytes]));
        }
        close();
        return clusters;
    }

    // The whole file, `durationMs` long.
    finish(durationMs) {
        const header = element(kWebm.EBML, [
            uintElement(kWebm.EBMLVersion, 1),
            uintElement(kWebm.EBMLReadVersion, 1),
            uintElement(kWebm.EBMLMaxIDLength, 4),
            uintElement(kWebm.EBMLMaxSizeLength, 8),
            stringElement(kWebm.DocType, this.docType),
            uintElement(kWebm.DocTypeVersion, 4),
            uintElement(kWebm.DocTypeReadVersion, 2),
        ]);
        const info = element(kWebm.Info, [
            uintElement(kWebm.TimecodeScale, kTickNs),
            floatElement(kWebm.Duration, (durationMs * 1e6) / kTickNs),
            stringElement(kWebm.MuxingApp, 'vornitch'),
            stringElement(kWebm.WritingApp, 'vornitch'),
        ]);
        const tracks = this.tracks();
        const clusters = this.clusters();
        // Positions count from the start of the Segment's data; the
        // SeekHead's are 8 bytes each, so its size does not depend on them.
        const seekHead = (positions) =>
            element(
                kWebm.SeekHead,
                positions.map(([id, at]) =>
                    element(kWebm.Seek, [
                        element(kWebm.SeekID, new Uint8Array(idBytes(id))),
                        uintElement(kWebm.SeekPosition, at, 8),
                    ]),
                ),
            );
        const seekSize = seekHead([
            [kWebm.Info, 0],
            [kWebm.Tracks, 0],
            [kWebm.Cues, 0],
        ]).size;
        const infoAt = seekSize;
        const tracksAt = infoAt + info.size;
        let at = tracksAt + tracks.size;
        const cuePoints = [];
        for (const cluster of clusters) {
            if (cluster.key) {
                cuePoints.push(
                    element(kWebm.CuePoint, [
                        uintElement(kWebm.CueTime, cluster.ticks),
                        element(kWebm.CueTrackPositions, [
                            uintElement(kWebm.CueTrack, kVideoTrack),
                            uintElement(kWebm.CueClusterPosition, at),
                        ]),
                    ]),
                );
            }
            at += cluster.element.size;
        }
        const cues = element(kWebm.Cues, cuePoints);
        const seek = seekHead([
            [kWebm.Info, infoAt],
            [kWebm.Tracks, tracksAt],
            [kWebm.Cues, at],
        ]);
        const segment = element(kWebm.Segment, [seek, info, tracks, ...clusters.map((c) => c.element), cues]);
        return new Blob([...header.parts, ...segment.parts], { type: this.mimeType });
    }
}

if (typeof module !== 'undefined') module.exports = { WebmWriter, sizeBytes };
