#include "common/png_frames.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "common/frame_scale.h"
#include "common/partial_file.h"
#include "common/png_io.h"
#include "graphics/frame_geometry.h"

struct PngFrames {
    struct Job {
        std::uint64_t order = 0;
        std::string path;
        std::vector<std::uint16_t> pixels;
    };
    struct Encoded {
        std::string path;
        std::vector<std::uint8_t> bytes;
        bool ok = false;
    };

    FrameShape shape;
    std::size_t maxInFlight = 0;

    std::mutex lock;
    std::condition_variable jobQueued;         // wakes a worker
    std::condition_variable frameEncoded;      // wakes the writer
    std::condition_variable frameWritten;      // wakes the one queueing
    std::deque<Job> waiting;                   // queued, not yet taken by a worker
    std::map<std::uint64_t, Encoded> encoded;  // done, waiting for their turn
    std::uint64_t queued = 0;                  // frames handed in so far
    std::uint64_t written = 0;                 // frames written (or dropped after a failure)
    bool finishing = false;
    std::string error;
    std::atomic<bool> failed{false};  // error is set; read without the lock

    std::vector<std::thread> workers;
    std::thread writer;
};

namespace {

void encodeFrames(PngFrames& f) {
    std::unique_lock<std::mutex> hold(f.lock);
    for (;;) {
        f.jobQueued.wait(hold, [&] { return !f.waiting.empty() || f.finishing; });
        if (f.waiting.empty()) return;
        PngFrames::Job job = std::move(f.waiting.front());
        f.waiting.pop_front();
        PngFrames::Encoded out;
        out.path = std::move(job.path);
        if (f.error.empty()) {
            hold.unlock();
            out.ok = encodePng(shapedFrame(job.pixels.data(), f.shape), PngSpeed::Fast, out.bytes);
            hold.lock();
        }
        const bool writerWaitsForIt = job.order == f.written;
        f.encoded.emplace(job.order, std::move(out));
        if (writerWaitsForIt) f.frameEncoded.notify_one();
    }
}

void writeFrames(PngFrames& f) {
    std::unique_lock<std::mutex> hold(f.lock);
    for (;;) {
        f.frameEncoded.wait(hold, [&] {
            return f.encoded.count(f.written) != 0 || (f.finishing && f.written == f.queued);
        });
        auto next = f.encoded.find(f.written);
        if (next == f.encoded.end()) return;
        PngFrames::Encoded frame = std::move(next->second);
        f.encoded.erase(next);
        if (f.error.empty()) {
            hold.unlock();
            std::string error;
            bool ok = frame.ok;
            if (!ok)
                error = "cannot write " + frame.path + ": out of memory";
            else
                ok = writeWholeFile(frame.path, frame.bytes.data(), frame.bytes.size(), error);
            hold.lock();
            if (!ok && f.error.empty()) {
                f.error = error;
                f.failed = true;
            }
        }
        ++f.written;
        f.frameWritten.notify_one();
    }
}

}  // namespace

RgbImage shapedFrame(const std::uint16_t* pixels565, FrameShape shape) {
    RgbImage frame = rgbFrom565(pixels565, kFrameWidth, kFrameHeight);
    if (shape.width <= 0 || shape.height <= 0) return frame;
    return scaleRgb(frame, shape.width, shape.height, shape.scaling);
}

PngFramesHandle startPngFrames(int workers, FrameShape shape) {
    PngFramesHandle frames(new PngFrames);
    PngFrames& f = *frames;
    f.shape = shape;
    const int count = std::max(1, workers);
    // Enough to keep every worker busy while the writer catches up.
    f.maxInFlight = static_cast<std::size_t>(count) * 3;
    for (int i = 0; i < count; ++i) f.workers.emplace_back(encodeFrames, std::ref(f));
    f.writer = std::thread(writeFrames, std::ref(f));
    return frames;
}

bool queuePngFrame(PngFrames& f, const std::string& path, const std::uint16_t* pixels565) {
    PngFrames::Job job{0, path, std::vector<std::uint16_t>(pixels565, pixels565 + kFramePixels)};
    std::unique_lock<std::mutex> hold(f.lock);
    f.frameWritten.wait(hold,
                        [&] { return !f.error.empty() || f.queued - f.written < f.maxInFlight; });
    if (!f.error.empty()) return false;
    job.order = f.queued++;
    f.waiting.push_back(std::move(job));
    f.jobQueued.notify_one();
    return true;
}

bool finishPngFrames(PngFrames& f) {
    {
        std::lock_guard<std::mutex> hold(f.lock);
        if (f.finishing) return f.error.empty();
        f.finishing = true;
    }
    f.jobQueued.notify_all();
    f.frameEncoded.notify_one();
    for (std::thread& t : f.workers) t.join();
    f.writer.join();
    return f.error.empty();
}

bool pngFramesFailed(const PngFrames& f) {
    return f.failed.load();
}

std::string pngFramesError(PngFrames& f) {
    std::lock_guard<std::mutex> hold(f.lock);
    return f.error;
}

void PngFramesEnd::operator()(PngFrames* frames) const {
    finishPngFrames(*frames);
    delete frames;
}
