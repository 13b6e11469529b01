// video_encoder.h - the video's pictures made ready on worker threads (the
// scaling and the conversion to the encoder's pixel format) and fed to
// ffmpeg, which writes the picture alone to a file; the soundtrack is
// added after.
//
// Usage:
//     VideoEncoderHandle v = startVideoEncoder(workers, format, "work/picture.mkv");
//     if (!v) fail("ffmpeg did not start");
//     queueVideoPicture(*v, pixels565, copies);   // false once ffmpeg stopped taking them
//     ...
//     int status = finishVideoEncoder(*v);        // ffmpeg's exit status
//
// Lossy: H.264 (x264, CRF 19.5: the settings and why in video_encoder.cpp) from
// BT.709 limited-range 4:2:0 made here (media/yuv420.h), tagged as such.
// Lossless: FFV1 of the RGB pixels as they are (fed as BGR0, which FFV1
// stores without conversion), for archives.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "media/png_frames.h"
#include "media/video_rate.h"

// An encoder that takes nothing for this long has stalled: it is ended.
constexpr int kEncoderStallMs = 60000;
// How long ffmpeg may take to finish the encode after the last frame, to add
// the soundtrack, and ffprobe to count the frames.
constexpr int kEncoderFinishMs = 300000;

struct VideoFormat {
    FrameShape shape;
    FrameRate rate;
    bool lossless = false;
};

struct VideoEncoder;
struct VideoEncoderEnd {
    void operator()(VideoEncoder* encoder) const;
};
using VideoEncoderHandle = std::unique_ptr<VideoEncoder, VideoEncoderEnd>;

// ffmpeg started on `pictureFile`; null when it could not be started.
VideoEncoderHandle startVideoEncoder(int workers, const VideoFormat& format,
                                     const std::string& pictureFile);

// The 320 x 200 5:6:5 picture as the next `copies` frames of the video;
// false once ffmpeg has stopped taking frames.
bool queueVideoPicture(VideoEncoder& encoder, const std::uint16_t* pixels565, std::uint64_t copies);

// Whether ffmpeg has stopped taking frames: cheap enough for every frame.
bool videoEncoderFailed(const VideoEncoder& encoder);
// Whether it was ended for taking no frame for kEncoderStallMs (after a
// quit request, kStallAfterQuitMs), or for not ending kEncoderFinishMs
// after its last frame.
bool videoEncoderStalled(const VideoEncoder& encoder);
// Ends ffmpeg and its process group now, and what is queued with it.
void endVideoEncoder(VideoEncoder& encoder);

// Feeds what is queued, ends ffmpeg's input and waits: its exit status, or
// -1; any status but 0 when not every frame was taken.
int finishVideoEncoder(VideoEncoder& encoder);

// ffmpeg's arguments for the soundtrack when the picture file and the WAV
// are put together: AAC with H.264, FLAC (every sample kept) when lossless.
std::vector<std::string> soundtrackCodec(bool lossless);
