// A run saved as a video in the browser: the capture program
// (vornitch-capture.js, --video-to-page) renders the run again off-screen on
// its virtual clock and hands over each frame of the video vornitch-capture
// --video makes (at the emulated display's rate, the window's 4:3 picture at --scale N,
// scaled by the capture tool's own scaler, in Y'CbCr 4:2:0) and the
// soundtrack; WebCodecs encodes them (VP9, else AV1, else H.264; Opus,
// else AAC) and webm-writer.js puts them in a file.
//
// The soundtrack is the capture's, mixed with the run's settings at their
// rate, then taken to 48 kHz by the browser's own resampler (Opus takes
// nothing else): the samples the run played, at the rate the codec needs.
'use strict';

// The emulated display's retrace (vornitch-facts.js): its clock's units in a
// millisecond and in a retrace.
const kRetraceUnitsPerMs = vornitchFacts.retraceUnitsPerMs;
const kRetraceUnits = vornitchFacts.retraceUnits;
const kVideoRateHz = (1000 * kRetraceUnitsPerMs) / kRetraceUnits;
const kSoundRateHz = 48000;
// A key frame every two seconds: where a player can seek to.
const kKeyFrameEvery = 140;
// The capture waits while the encoder holds this many frames, and returns
// to the browser at least this often, so that the page stays responsive.
const kMostQueuedFrames = 6;
const kMostBusyMs = 40;

// The time of video frame `i` in microseconds (WebCodecs' unit).
function videoFrameUs(i) {
    return Math.round((i * 1000 * kRetraceUnits) / kRetraceUnitsPerMs);
}

// The codecs this browser offers, best first, each with its settings: a
// constant quality (quantizer) where the encoder takes it, else a bitrate
// ample for the size.
async function pickVideoCodec(width, height) {
    const candidates = [
        { codec: 'vp09.00.50.08', quantizer: (q) => ({ vp9: { quantizer: q } }), q: 14 },
        { codec: 'av01.0.08M.08', quantizer: (q) => ({ av1: { quantizer: q } }), q: 14 },
        { codec: 'avc1.640032', quantizer: (q) => ({ avc: { quantizer: q } }), q: 18, avc: { format: 'avc' } },
    ];
    if (typeof VideoEncoder === 'undefined') return null;
    for (const c of candidates) {
        const base = {
            codec: c.codec,
            width,
            height,
            framerate: kVideoRateHz,
            latencyMode: 'quality',
            ...(c.avc ? { avc: c.avc } : {}),
        };
        try {
            const constant = { ...base, bitrateMode: 'quantizer' };
            if ((await VideoEncoder.isConfigSupported(constant)).supported)
                return { config: constant, frameOptions: c.quantizer(c.q), codec: c.codec };
            const bitrate = { ...base, bitrate: Math.round(width * height * kVideoRateHz * 0.15) };
            if ((await VideoEncoder.isConfigSupported(bitrate)).supported)
                return { config: bitrate, frameOptions: {}, codec: c.codec };
        } catch (error) {
            // Not this one.
        }
    }
    return null;
}

async function pickAudioCodec(channels) {
    if (typeof AudioEncoder === 'undefined') return null;
    for (const codec of ['opus', 'mp4a.40.2']) {
        const config = { codec, sampleRate: kSoundRateHz, numberOfChannels: channels, bitrate: 96000 * channels };
        try {
            if ((await AudioEncoder.isConfigSupported(config)).supported) return config;
        } catch (error) {
            // Not this one.
        }
    }
    return null;
}

// The codec's own description when the encoder gives one; for AV1, whose
// encoder gives none, the four bytes of av1C that the codec string says
// (profile 0, level 8, main tier, 8 bits, 4:2:0).
function videoCodecPrivate(codec, description) {
    if (description) return new Uint8Array(description.buffer ? description.buffer : description).slice();
    if (codec.startsWith('av01')) return new Uint8Array([0x81, 0x08, 0x0c, 0x00]);
    return null;
}

// The soundtrack's bytes as a WAV file, as vornitch-capture --out writes it.
function wavFile(chunks, bytes, rateHz, channels, bits) {
    const file = new Uint8Array(44 + bytes);
    const view = new DataView(file.buffer);
    const text = (at, s) => {
        for (let i = 0; i < s.length; ++i) file[at + i] = s.charCodeAt(i);
    };
    text(0, 'RIFF');
    view.setUint32(4, 36 + bytes, true);
    text(8, 'WAVEfmt ');
    view.setUint32(16, 16, true);
    view.setUint16(20, 1, true);
    view.setUint16(22, channels, true);
    view.setUint32(24, rateHz, true);
    view.setUint32(28, (rateHz * channels * bits) / 8, true);
    view.setUint16(32, (channels * bits) / 8, true);
    view.setUint16(34, bits, true);
    text(36, 'data');
    view.setUint32(40, bytes, true);
    let at = 44;
    for (const chunk of chunks) {
        file.set(chunk, at);
        at += chunk.length;
    }
    return file;
}

// The soundtrack encoded: the browser decodes the WAV at 48 kHz (its
// resampler), the encoder takes a second at a time.
async function encodeSoundtrack(wav, channels, config) {
    const context = new OfflineAudioContext(channels, 1, kSoundRateHz);
    const buffer = await context.decodeAudioData(wav.buffer);
    const chunks = [];
    let description = null;
    let failure = null;
    const encoder = new AudioEncoder({
        output: (chunk, metadata) => {
            const bytes = new Uint8Array(chunk.byteLength);
            chunk.copyTo(bytes);
            chunks.push({ bytes, timestampUs: chunk.timestamp });
            if (metadata && metadata.decoderConfig && metadata.decoderConfig.description)
                description = metadata.decoderConfig.description;
        },
        error: (error) => {
            failure = error;
        },
    });
    encoder.configure(config);
    const frames = buffer.length;
    for (let start = 0; start < frames; start += kSoundRateHz) {
        const n = Math.min(kSoundRateHz, frames - start);
        const planes = new Float32Array(n * channels);
        for (let c = 0; c < channels; ++c) planes.set(buffer.getChannelData(c).subarray(start, start + n), c * n);
        const data = new AudioData({
            format: 'f32-planar',
            sampleRate: kSoundRateHz,
            numberOfFrames: n,
            numberOfChannels: channels,
            timestamp: Math.round((start * 1e6) / kSoundRateHz),
            data: planes,
        });
        encoder.encode(data);
        data.close();
    }
    await encoder.flush();
    encoder.close();
    if (failure) throw failure;
    return { chunks, description, seconds: frames / kSoundRateHz };
}

// Opus's pre-skip (in OpusHead) as Matroska's CodecDelay, in nanoseconds.
function opusCodecDelayNs(head) {
    if (!head || head.length < 12) return 0;
    const preSkip = head[10] | (head[11] << 8);
    return Math.round((preSkip * 1e9) / kSoundRateHz);
}

// One run of the capture program (createVornitchCapture, loaded by the
// page) with `args`; `program` is { locateFile, preRun } for its files and
// the data; `host` takes the frames and the soundtrack (host.module is the
// program's module, for its heap). Resolves with what captureDone gives:
// its log, the soundtrack's CRC-32, length and format; rejects with what
// the program said when it did not run.
async function runCaptureProgram(program, args, host) {
    const output = [];
    let finished;
    const done = new Promise((resolve) => {
        finished = resolve;
    });
    const module = {
        arguments: args,
        locateFile: program.locateFile,
        preRun: [program.preRun],
        print: (text) => output.push(text),
        printErr: (text) => output.push(text),
        vornitchHost: Object.assign({}, host, {
            captureDone: (log, soundCrc, soundBytes, soundFormat) =>
                finished({ log, soundCrc, soundBytes, soundFormat }),
        }),
    };
    host.module = module;
    host.waiting = false;
    await createVornitchCapture(module);
    // The program runs to its end, or to its first wait for the encoder,
    // before this goes on: neither means it did not run.
    const result = await Promise.race([done, Promise.resolve(null)]);
    if (!result && !host.waiting) throw new Error(output.join(' ') || 'the capture did not run');
    return done;
}

class CancelledError extends Error {
    constructor() {
        super('cancelled');
        this.name = 'CancelledError';
    }
}

function bytesPerSecond(format) {
    return (format.rateHz * format.channels * format.bitsPerSample) / 8;
}

// Renders and encodes the run. `run`: { query (the run as it played, as
// the page's program wrote it for --run) }; `program`: { locateFile, preRun, dataFolder } (the data put
// there), shape: { width, height } (the window's shape at `scale`, as the page's program gives it) };
// `scale`: 2 to 4; `progress(fraction)`; `cancelled()`. Resolves
// with { blob, name, facts }; rejects with a CancelledError when cancelled.
// eslint-disable-next-line no-unused-vars -- the page calls it
async function saveRunVideo(run, program, scale, progress, cancelled) {
    const started = performance.now();
    const { width, height } = program.shape;
    const video = await pickVideoCodec(width, height);
    if (!video) throw new Error('this browser offers no video encoder (WebCodecs) for VP9, AV1 or H.264');
    const args = ['--data', program.dataFolder, '--run', run.query];

    // A first run without pictures (a second or so) gives the soundtrack's
    // length, and with it the number of video frames: the progress bar's end.
    const probe = await runCaptureProgram(program, args, {});
    const expectedFrames = probe.soundFormat.rateHz
        ? Math.ceil((probe.soundBytes / bytesPerSecond(probe.soundFormat)) * kVideoRateHz)
        : 0;

    const encoded = { video: [], failure: null, description: null };
    const encoder = new VideoEncoder({
        output: (chunk, metadata) => {
            const bytes = new Uint8Array(chunk.byteLength);
            chunk.copyTo(bytes);
            encoded.video.push({ bytes, timestampUs: chunk.timestamp, key: chunk.type === 'key' });
            if (metadata && metadata.decoderConfig && metadata.decoderConfig.description)
                encoded.description = metadata.decoderConfig.description;
        },
        error: (error) => {
            encoded.failure = error;
        },
    });
    encoder.configure(video.config);
    const colorSpace = { primaries: 'bt709', transfer: 'bt709', matrix: 'bt709', fullRange: false };
    const soundChunks = [];
    let soundBytes = 0;
    let framesSent = 0;
    let lastYield = performance.now();
    const stopNow = () => Boolean(encoded.failure) || cancelled();
    const host = {
        capturePicture(planes, bytes, firstFrame, copies, wake) {
            if (stopNow()) {
                wake(0);
                return;
            }
            const view = new Uint8Array(host.module.HEAPU8.buffer, planes, bytes);
            for (let i = firstFrame; i < firstFrame + copies; ++i) {
                const frame = new VideoFrame(view, {
                    format: 'I420',
                    codedWidth: width,
                    codedHeight: height,
                    timestamp: videoFrameUs(i),
                    duration: videoFrameUs(i + 1) - videoFrameUs(i),
                    colorSpace,
                });
                encoder.encode(frame, { keyFrame: i % kKeyFrameEvery === 0, ...video.frameOptions });
                frame.close();
            }
            framesSent = firstFrame + copies;
            if (encoder.encodeQueueSize <= kMostQueuedFrames && performance.now() - lastYield < kMostBusyMs) {
                wake(1);
                return;
            }
            // Back to the browser until the encoder has caught up: the
            // progress bar moves, a click on Cancel comes through.
            host.waiting = true;
            const resume = () => {
                if (encoder.encodeQueueSize > kMostQueuedFrames / 2 && !stopNow()) {
                    setTimeout(resume, 1);
                    return;
                }
                lastYield = performance.now();
                if (expectedFrames) progress(Math.min(0.99, framesSent / expectedFrames));
                wake(stopNow() ? 0 : 1);
            };
            setTimeout(resume, 0);
        },
        captureSound(pointer, count) {
            soundChunks.push(new Uint8Array(host.module.HEAPU8.buffer, pointer, count).slice());
            soundBytes += count;
        },
    };
    const captured = await runCaptureProgram(program, [...args, '--scale', String(scale), '--video-to-page'], host);
    if (stopNow()) {
        encoder.close();
        if (encoded.failure) throw encoded.failure;
        throw new CancelledError();
    }
    await encoder.flush();
    encoder.close();
    if (encoded.failure) throw encoded.failure;
    const renderSeconds = (performance.now() - started) / 1000;

    const format = captured.soundFormat;
    const audioConfig = format.rateHz && soundBytes ? await pickAudioCodec(format.channels) : null;
    let sound = null;
    if (audioConfig) {
        const wav = wavFile(soundChunks, soundBytes, format.rateHz, format.channels, format.bitsPerSample);
        sound = await encodeSoundtrack(wav, format.channels, audioConfig);
    }
    if (cancelled()) throw new CancelledError();
    const soundDescription =
        sound && sound.description ? new Uint8Array(sound.description.buffer || sound.description).slice() : null;
    const writer = new WebmWriter(
        {
            codec: video.codec,
            width,
            height,
            frameDurationNs: Math.round((1e6 * kRetraceUnits) / kRetraceUnitsPerMs),
            codecPrivate: videoCodecPrivate(video.codec, encoded.description),
        },
        sound && {
            codec: audioConfig.codec,
            sampleRate: kSoundRateHz,
            channels: format.channels,
            codecPrivate: soundDescription,
            codecDelayNs: audioConfig.codec === 'opus' ? opusCodecDelayNs(soundDescription) : 0,
        },
    );
    for (const v of encoded.video) writer.addVideo(v.bytes, v.timestampUs, v.key);
    if (sound) for (const a of sound.chunks) writer.addAudio(a.bytes, a.timestampUs);
    const videoMs = (framesSent * kRetraceUnits) / kRetraceUnitsPerMs;
    const soundMs = format.rateHz ? (soundBytes / bytesPerSecond(format)) * 1000 : 0;
    const durationMs = Math.max(videoMs, soundMs);
    const blob = writer.finish(durationMs);
    const seed = new URLSearchParams(run.query).get('seed');
    const name = `vornitch-seed-${seed}.${writer.extension}`;
    return {
        blob,
        name,
        facts: {
            videoCodec: video.codec,
            audioCodec: audioConfig ? audioConfig.codec : '',
            width,
            height,
            videoFrames: framesSent,
            durationMs,
            soundRateHz: format.rateHz,
            seconds: (performance.now() - started) / 1000,
            renderSeconds,
            log: captured.log,
        },
    };
}
