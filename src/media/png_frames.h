// png_frames.h - a stream of frames written as PNG files, encoded on worker
// threads and written in the order they came.
//
// Usage:
//     PngFramesHandle frames = startPngFrames(workers, FrameShape{1280, 960, sharp});
//     if (!queuePngFrame(*frames, "out/frame-000000.png", pixels565))
//     fail(pngFramesError(*frames));
//     ...
//     if (!finishPngFrames(*frames)) fail(pngFramesError(*frames));
//
// The caller waits in queuePngFrame while 32 frames per worker are in
// flight, so memory stays bounded however slow the disk is. Every file is
// written whole (partial name, then renamed), and frame k's file is
// complete before frame k + 1's is begun. After the first failure nothing
// more is written; queuePngFrame and finishPngFrames then return false and
// pngFramesError names it in one line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "media/frame_scale.h"
#include "media/png_io.h"

struct PngFrames;
// Ending a PngFrames that was not finished waits for what it has queued.
struct PngFramesEnd {
    void operator()(PngFrames* frames) const;
};
using PngFramesHandle = std::unique_ptr<PngFrames, PngFramesEnd>;

PngFramesHandle startPngFrames(int workers, FrameShape shape);

// Copies the 320 x 200 5:6:5 frame; false once a write has failed.
bool queuePngFrame(PngFrames& frames, const std::string& path, const std::uint16_t* pixels565);

// Waits for every queued frame, then ends the threads; false if any failed.
bool finishPngFrames(PngFrames& frames);

// Whether a write has failed: cheap enough to ask after every frame, so a
// run stops within a few frames of the failure, not at its next PNG.
bool pngFramesFailed(const PngFrames& frames);
// The first failure ("cannot write PATH: reason"); empty while all is well.
std::string pngFramesError(PngFrames& frames);
