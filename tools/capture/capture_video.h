// capture_video.h - the capture's video: frames fed to ffmpeg as they come,
// the soundtrack added at the end, and the result checked before it takes
// its name. ffmpeg writes only inside a folder of the capture's own making
// beside the video (VIDEO.partial-XXXXXXXX), removed when done.
//
// Usage (for capture_outputs.cpp):
//     if (!openVideo(video, options, shape, error)) fail(error);
//     videoFrame(video, frame, error) for each frame;
//     finishVideo(video, wavPath, error) or discardVideo(video);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "capture/capture_options.h"
#include "common/png_frames.h"
#include "common/spawn.h"
#include "sequence/demo.h"

// An encoder that takes nothing for this long has stalled: the capture ends it.
constexpr int kEncoderStallMs = 60000;
// How long ffmpeg may take to finish the encode after the last frame, to add
// the soundtrack, and ffprobe to count the frames.
constexpr int kEncoderFinishMs = 300000;

struct CaptureVideo {
    std::string path;         // --video
    std::string format;       // ffmpeg's name of the container, from the file's name
    std::string workFolder;   // ours, beside the video
    std::string picturePath;  // the frames alone, in the work folder
    FrameRate rate;
    FrameShape shape;
    SpawnedProcess encoder;
    // Each video frame shows what display memory held at its time
    // (video_rate.h). A present is held until the next one, so the still
    // stays on screen for its 3.4 s, and of two presents in one refresh the
    // later is what the refresh shows.
    std::vector<std::uint8_t> heldPicture;
    std::uint64_t heldFromRefresh = 0;
    RgbImage heldVideoFrame;  // the held picture as the encoder takes it, once needed
    bool heldVideoFrameMade = false;
    std::uint64_t framesSent = 0;
};

// ffmpeg's container for a video named `path` (mp4, mov, matroska), or empty
// when its name says none the video can be written as.
std::string videoContainer(const std::string& path);

// Checks the name, makes the work folder and starts the encoder; false with
// `error` and nothing left behind.
bool openVideo(CaptureVideo& video, const CaptureOptions& options, FrameShape shape,
               std::string& error);
// Feeds what the refreshes up to this frame showed; false with `error` when
// the encoder ended or stalled (it is ended then).
bool videoFrame(CaptureVideo& video, const DemoFrame& frame, std::string& error);
// The rest of the frames, the soundtrack from `wavPath`, the check of what
// ffmpeg wrote, and the rename to its name; false with `error`.
bool finishVideo(CaptureVideo& video, const std::string& wavPath, std::string& error);
// Ends the encoder and removes the work folder.
void discardVideo(CaptureVideo& video);
