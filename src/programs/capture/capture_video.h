// capture_video.h - the capture's video: pictures fed to the encoder as
// they come (video_encoder.h), the soundtrack added at the end, and the
// result checked before it takes its name. ffmpeg writes only inside a
// folder of the capture's own making beside the video
// (VIDEO.partial-XXXXXXXX), removed when done.
//
// Usage (for capture_outputs.cpp):
//     if (!openVideo(video, options, shape, error)) fail(error);
//     videoFrame(video, frame, error) for each frame;
//     finishVideo(video, wavPath, error) or discardVideo(video);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "media/video_rate.h"
#include "programs/capture/video_encoder.h"
#include "programs/shell/program_options.h"
#include "sequence/demo.h"

struct CaptureVideo {
    std::string path;         // --video
    bool replace = false;     // --force: the video may replace a file of its name
    std::string workFolder;   // ours, beside the video
    std::string picturePath;  // the pictures alone, in the work folder
    VideoFormat format;
    VideoEncoderHandle encoder;
    // Each video frame shows what display memory held at its time
    // (video_rate.h). A present is held until the next one, so the still
    // stays on screen for its 3.4 s, and of two presents in one refresh the
    // later is what the refresh shows.
    std::vector<std::uint8_t> heldPicture;
    VideoTimeline timeline;
};

// Checks the name, makes the work folder and starts the encoder; false with
// `error` and nothing left behind.
bool openVideo(CaptureVideo& video, const ProgramOptions& options, FrameShape shape,
               std::string& error);
// Feeds what the refreshes up to this frame showed; false with `error` when
// the encoder ended or stalled (it is ended then).
bool videoFrame(CaptureVideo& video, const DemoFrame& frame, std::string& error);
// The rest of the frames, the soundtrack from `wavPath`, the check of what
// ffmpeg wrote, and the rename to its name (only of the file checked, and
// without --force only while nothing has the name); false with `error`.
bool finishVideo(CaptureVideo& video, const std::string& wavPath, std::string& error);
// Ends the encoder and removes the work folder.
void discardVideo(CaptureVideo& video);
