// frame_pipeline.h - a stream of 320 x 200 frames made into bytes on worker
// threads (a PNG file, a picture for the video encoder) and handed on by
// one thread in the order they came.
//
// Usage:
//     FramePipelineHandle p = startFramePipeline(workers, {make, handOn});
//     if (!queueFrame(*p, FrameJob{name, copies}, pixels565)) fail(framePipelineError(*p));
//     ...
//     if (!finishFramePipeline(*p)) fail(framePipelineError(*p));
//
// The caller waits in queueFrame while a few frames per worker are in
// flight (framesPerWorker), so memory stays bounded however slow the disk
// or the encoder is.
// Frame k is handed on before frame k + 1 is. After the first failure
// nothing more is handed on; queueFrame and finishFramePipeline then
// return false and framePipelineError names it in one line.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What the one handing a frame on needs besides its bytes.
struct FrameJob {
    std::string name;          // the file it goes to, for files
    std::uint64_t copies = 1;  // how many times it is sent, for a stream
};

struct FramePipelineWork {
    // On a worker: the frame's bytes; false only when out of memory.
    std::function<bool(const std::uint16_t* pixels565, std::vector<std::uint8_t>& bytes)> make;
    // On the handing-on thread: false with `error` set ("cannot write ...").
    std::function<bool(const FrameJob& job, const std::vector<std::uint8_t>& bytes,
                       std::string& error)>
        handOn;
    // How many frames each worker may have in flight (queued, being made or
    // made and waiting for their turn) before queueFrame waits: more smooth
    // over a worker that is late with one frame, at the memory of a frame
    // and its bytes each.
    std::size_t framesPerWorker = 3;
};

struct FramePipeline;
// Ending a pipeline that was not finished waits for what it has queued.
struct FramePipelineEnd {
    void operator()(FramePipeline* pipeline) const;
};
using FramePipelineHandle = std::unique_ptr<FramePipeline, FramePipelineEnd>;

FramePipelineHandle startFramePipeline(int workers, FramePipelineWork work);

// Copies the 320 x 200 5:6:5 frame; false once handing on has failed.
bool queueFrame(FramePipeline& pipeline, FrameJob job, const std::uint16_t* pixels565);

// Waits for every queued frame, then ends the threads; false if any failed.
bool finishFramePipeline(FramePipeline& pipeline);

// Whether handing on has failed: cheap enough to ask after every frame.
bool framePipelineFailed(const FramePipeline& pipeline);
// The first failure; empty while all is well.
std::string framePipelineError(FramePipeline& pipeline);
