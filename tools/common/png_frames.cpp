/*
 * Turns 5:6:5 frames into PNG files by giving a frame pipeline two steps, one that shapes and
 * encodes a frame and one that writes the result under the job's name. The remaining functions
 * pass straight through to that pipeline, which the handle owns.
 */
#include "common/png_frames.h"

#include "common/frame_pipeline.h"
#include "graphics/frame_geometry.h"
#include "media/frame_scale.h"
#include "media/partial_file.h"
#include "media/png_io.h"

struct PngFrames {
    FramePipelineHandle pipeline;
};

PngFramesHandle startPngFrames(int workers, FrameShape shape) {
    FramePipelineWork work;
    // The shape is captured by value because the pipeline calls this after startPngFrames has
    // returned. Only a shape with both sides above zero counts as scaled; 0 x 0 takes the plain
    // Fast encoding.
    work.make = [shape](const std::uint16_t* pixels, std::vector<std::uint8_t>& bytes) {
        const bool scaled = shape.width > 0 && shape.height > 0;
        return encodePng(shapedFrame(pixels, shape),
                         scaled ? PngSpeed::FastRowsRepeat : PngSpeed::Fast, bytes);
    };
    work.handOn = [](const FrameJob& job, const std::vector<std::uint8_t>& bytes,
                     std::string& error) {
        return writeWholeFile(job.name, bytes.data(), bytes.size(), error);
    };
    PngFramesHandle frames(new PngFrames);
    frames->pipeline = startFramePipeline(workers, std::move(work));
    return frames;
}

bool queuePngFrame(PngFrames& f, const std::string& path, const std::uint16_t* pixels565) {
    return queueFrame(*f.pipeline, FrameJob{path, 1}, pixels565);
}

bool finishPngFrames(PngFrames& f) {
    return finishFramePipeline(*f.pipeline);
}

bool pngFramesFailed(const PngFrames& f) {
    return framePipelineFailed(*f.pipeline);
}

std::string pngFramesError(PngFrames& f) {
    return framePipelineError(*f.pipeline);
}

void PngFramesEnd::operator()(PngFrames* frames) const {
    delete frames;  // the pipeline's end waits for what was queued
}
