#include "soundkit/position_timeline.h"

void clearTimeline(PositionTimeline& timeline) {
    std::lock_guard<std::mutex> lock(timeline.mutex);
    timeline.count = 0;
}

void addTimelineEntry(PositionTimeline& timeline, const TimelineEntry& entry) {
    std::lock_guard<std::mutex> lock(timeline.mutex);
    timeline.entries[timeline.count % PositionTimeline::kCapacity] = entry;
    ++timeline.count;
}

TimelineEntry entryAtFrame(const PositionTimeline& timeline, std::uint64_t frame) {
    std::lock_guard<std::mutex> lock(timeline.mutex);
    if (timeline.count == 0) return TimelineEntry{};
    const std::size_t kept =
        timeline.count < PositionTimeline::kCapacity ? timeline.count : PositionTimeline::kCapacity;
    // Newest first: the playback point is nearly always among the last few.
    for (std::size_t back = 1; back <= kept; ++back) {
        const TimelineEntry& e =
            timeline.entries[(timeline.count - back) % PositionTimeline::kCapacity];
        if (e.startFrame <= frame) return e;
    }
    // Older than what is kept: the oldest kept is the best answer.
    return timeline.entries[(timeline.count - kept) % PositionTimeline::kCapacity];
}
