#include "media/png_frames.h"

#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <vector>

#include "graphics/frame_geometry.h"
#include "media/frame_pipeline.h"
#include "media/frame_scale.h"
#include "media/partial_file.h"
#include "media/png_io.h"
#include "media/png_writer.h"

namespace {

// The last distinct frames encoded, with their files' bytes. The intro
// flickers among a few pictures: a fifth of the default demo's frames are
// one of the 128 distinct ones before them again, and are given its bytes
// instead of being encoded once more.
constexpr std::size_t kRecentFrames = 128;

struct RecentFrame {
    std::uint64_t key = 0;
    std::vector<std::uint16_t> pixels;
    std::vector<std::uint8_t> bytes;
};

struct RecentFrames {
    std::mutex lock;
    std::deque<RecentFrame> frames;  // oldest first
};

// What a kept frame is looked up by: a hash of one 8-byte word in 16, a
// tenth of the time of a CRC of the whole frame. Frames of the same key
// are compared whole, so a key that two frames share costs a comparison,
// never a wrong file.
std::uint64_t frameKey(const std::uint16_t* pixels) {
    constexpr std::size_t kWords = kFrameBytes / 8, kStride = 16;
    std::uint64_t key = 0xcbf29ce484222325u;
    for (std::size_t i = 0; i < kWords; i += kStride) {
        std::uint64_t word = 0;
        std::memcpy(&word, pixels + i * 4, 8);
        key = (key ^ word) * 0x100000001b3u;
        key ^= key >> 29;
    }
    return key;
}

// The bytes of a frame with these very pixels, if one is kept.
bool recentBytes(RecentFrames& recent, std::uint64_t key, const std::uint16_t* pixels,
                 std::vector<std::uint8_t>& bytes) {
    std::lock_guard<std::mutex> hold(recent.lock);
    for (const RecentFrame& f : recent.frames)
        if (f.key == key && std::memcmp(f.pixels.data(), pixels, kFrameBytes) == 0) {
            bytes = f.bytes;
            return true;
        }
    return false;
}

void keepRecent(RecentFrames& recent, std::uint64_t key, const std::uint16_t* pixels,
                const std::vector<std::uint8_t>& bytes) {
    // The oldest frame's memory takes the new one: a new block for each
    // frame had the system map and zero it again.
    RecentFrame frame;
    {
        std::lock_guard<std::mutex> hold(recent.lock);
        if (recent.frames.size() >= kRecentFrames) {
            frame = std::move(recent.frames.front());
            recent.frames.pop_front();
        }
    }
    frame.key = key;
    frame.pixels.assign(pixels, pixels + kFramePixels);
    frame.bytes.assign(bytes.begin(), bytes.end());
    std::lock_guard<std::mutex> hold(recent.lock);
    recent.frames.push_back(std::move(frame));
}

}  // namespace

struct PngFrames {
    RecentFrames recent;  // after the pipeline's end: its workers use it
    FramePipelineHandle pipeline;
};

PngFramesHandle startPngFrames(int workers, FrameShape shape) {
    PngFramesHandle frames(new PngFrames);
    RecentFrames& recent = frames->recent;
    FramePipelineWork work;
    work.make = [shape, &recent](const std::uint16_t* pixels, std::vector<std::uint8_t>& bytes) {
        const std::uint64_t key = frameKey(pixels);
        if (recentBytes(recent, key, pixels, bytes)) return true;
        const bool scaled = shape.width > 0 && shape.height > 0;
        if (!(scaled ? encodePng(shapedFrame(pixels, shape), PngSpeed::FastRowsRepeat, bytes)
                     : pngFileOf565(pixels, kFrameWidth, kFrameHeight, bytes)))
            return false;
        try {
            keepRecent(recent, key, pixels, bytes);
        } catch (const std::bad_alloc&) {
            // Kept or not, this frame's bytes are whole.
        }
        return true;
    };
    work.handOn = [](const FrameJob& job, const std::vector<std::uint8_t>& bytes,
                     std::string& error) {
        return writeWholeFile(job.name, bytes.data(), bytes.size(), error);
    };
    // The files are written in order, one after the other: with a few
    // frames a worker in flight, the presentation waited for a late one
    // often enough to take 1.13 times as long every frame as PNG (the
    // capture benchmark on 4 cores); a frame of display memory is 128000
    // bytes, its file a sixth of that (at --scale 4 two thirds).
    work.framesPerWorker = 32;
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
