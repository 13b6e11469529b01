#include "soundkit/position_timeline.h"

void clearTimeline(PositionTimeline& timeline) {
    std::lock_guard<std::mutex> lock(timeline.mutex);
    timeline.count = 0;
}

void addTimelineEntry(PositionTimeline& timeline, std::uint64_t startFrame, std::uint16_t word) {
    std::lock_guard<std::mutex> lock(timeline.mutex);
    timeline.entries[timeline.count % PositionTimeline::kCapacity] =
        TimelineEntry{startFrame, word};
    ++timeline.count;
}

std::uint16_t positionAtFrame(const PositionTimeline& timeline, std::uint64_t frame) {
    std::lock_guard<std::mutex> lock(timeline.mutex);
    if (timeline.count == 0) return 0;
    const std::size_t kept =
        timeline.count < PositionTimeline::kCapacity ? timeline.count : PositionTimeline::kCapacity;
    // Newest first: the playback point is nearly always among the last few.
    for (std::size_t back = 1; back <= kept; ++back) {
        const TimelineEntry& e =
            timeline.entries[(timeline.count - back) % PositionTimeline::kCapacity];
        if (e.startFrame <= frame) return e.word;
    }
    // Older than what is kept: the oldest kept is the best answer.
    return timeline.entries[(timeline.count - kept) % PositionTimeline::kCapacity].word;
}
