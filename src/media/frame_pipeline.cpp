#include "media/frame_pipeline.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <new>
#include <thread>

#include "graphics/frame_geometry.h"

struct FramePipeline {
    struct Queued {
        std::uint64_t order = 0;
        FrameJob job;
        std::vector<std::uint16_t> pixels;
    };
    struct Made {
        FrameJob job;
        std::vector<std::uint8_t> bytes;
        bool ok = false;
    };

    FramePipelineWork work;
    std::size_t maxInFlight = 0;

    std::mutex lock;
    std::condition_variable jobQueued;      // wakes a worker
    std::condition_variable frameMade;      // wakes the one handing on
    std::condition_variable frameHandedOn;  // wakes the one queueing
    std::deque<Queued> waiting;             // queued, not yet taken by a worker
    std::map<std::uint64_t, Made> made;     // done, waiting for their turn
    // Frames' memory made free by the workers, for the next ones queued: a
    // new block for each frame had the system map and zero it again.
    std::vector<std::vector<std::uint16_t>> spare;
    std::uint64_t queued = 0;    // frames handed in so far
    std::uint64_t handedOn = 0;  // frames handed on (or dropped after a failure)
    bool finishing = false;
    std::string error;
    std::atomic<bool> failed{false};  // error is set; read without the lock

    std::vector<std::thread> workers;
    std::thread handing;
};

namespace {

void makeFrames(FramePipeline& p) {
    std::unique_lock<std::mutex> hold(p.lock);
    for (;;) {
        p.jobQueued.wait(hold, [&] { return !p.waiting.empty() || p.finishing; });
        if (p.waiting.empty()) return;
        FramePipeline::Queued queued = std::move(p.waiting.front());
        p.waiting.pop_front();
        FramePipeline::Made out;
        out.job = std::move(queued.job);
        if (p.error.empty()) {
            hold.unlock();
            try {
                out.ok = p.work.make(queued.pixels.data(), out.bytes);
            } catch (const std::bad_alloc&) {
                out.ok = false;
            }
            hold.lock();
        }
        const bool waitedFor = queued.order == p.handedOn;
        p.made.emplace(queued.order, std::move(out));
        if (p.spare.size() < p.maxInFlight) p.spare.push_back(std::move(queued.pixels));
        if (waitedFor) p.frameMade.notify_one();
    }
}

void handOnFrames(FramePipeline& p) {
    std::unique_lock<std::mutex> hold(p.lock);
    for (;;) {
        p.frameMade.wait(hold, [&] {
            return p.made.count(p.handedOn) != 0 || (p.finishing && p.handedOn == p.queued);
        });
        auto next = p.made.find(p.handedOn);
        if (next == p.made.end()) return;
        FramePipeline::Made frame = std::move(next->second);
        p.made.erase(next);
        if (p.error.empty()) {
            hold.unlock();
            std::string error;
            bool ok = frame.ok;
            if (!ok)
                error = "cannot write " + frame.job.name + ": out of memory";
            else
                ok = p.work.handOn(frame.job, frame.bytes, error);
            hold.lock();
            if (!ok && p.error.empty()) {
                p.error = error;
                p.failed = true;
            }
        }
        ++p.handedOn;
        p.frameHandedOn.notify_one();
    }
}

}  // namespace

FramePipelineHandle startFramePipeline(int workers, FramePipelineWork work) {
    FramePipelineHandle pipeline(new FramePipeline);
    FramePipeline& p = *pipeline;
    p.work = std::move(work);
    const int count = std::max(1, workers);
    // Enough to keep every worker busy while the handing on catches up.
    p.maxInFlight =
        static_cast<std::size_t>(count) * std::max<std::size_t>(1, p.work.framesPerWorker);
    // So that a worker giving a frame's memory back never needs more.
    p.spare.reserve(p.maxInFlight);
    for (int i = 0; i < count; ++i) p.workers.emplace_back(makeFrames, std::ref(p));
    p.handing = std::thread(handOnFrames, std::ref(p));
    return pipeline;
}

bool queueFrame(FramePipeline& p, FrameJob job, const std::uint16_t* pixels565) {
    std::vector<std::uint16_t> pixels;
    {
        std::lock_guard<std::mutex> hold(p.lock);
        if (!p.spare.empty()) {
            pixels = std::move(p.spare.back());
            p.spare.pop_back();
        }
    }
    pixels.assign(pixels565, pixels565 + kFramePixels);
    FramePipeline::Queued queued{0, std::move(job), std::move(pixels)};
    std::unique_lock<std::mutex> hold(p.lock);
    p.frameHandedOn.wait(hold,
                         [&] { return !p.error.empty() || p.queued - p.handedOn < p.maxInFlight; });
    if (!p.error.empty()) return false;
    queued.order = p.queued++;
    p.waiting.push_back(std::move(queued));
    p.jobQueued.notify_one();
    return true;
}

bool finishFramePipeline(FramePipeline& p) {
    {
        std::lock_guard<std::mutex> hold(p.lock);
        if (p.finishing) return p.error.empty();
        p.finishing = true;
    }
    p.jobQueued.notify_all();
    p.frameMade.notify_one();
    for (std::thread& t : p.workers) t.join();
    p.handing.join();
    return p.error.empty();
}

bool framePipelineFailed(const FramePipeline& p) {
    return p.failed.load();
}

std::string framePipelineError(FramePipeline& p) {
    std::lock_guard<std::mutex> hold(p.lock);
    return p.error;
}

void FramePipelineEnd::operator()(FramePipeline* pipeline) const {
    finishFramePipeline(*pipeline);
    delete pipeline;
}
