// position_timeline.h - which song position each mixed sample belongs to.
//
// The mixer notes, for every tick it renders, the output frame where the
// tick begins and the position word (order << 8 | row) of that tick. The
// position heard at any moment is then the word of the tick that holds the
// frame at the output's playback point. Written by the mixing thread, read
// by the main thread; a word is always taken whole from one tick.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

struct TimelineEntry {
    std::uint64_t startFrame = 0;
    std::uint16_t word = 0;
    // The tick comes after the song's end: the player has gone round to its
    // start again (a loop it counted) or stopped.
    bool pastEnd = false;
};

struct PositionTimeline {
    static constexpr std::size_t kCapacity = 4096;  // ticks: over a minute at 50 a second
    TimelineEntry entries[kCapacity];
    std::size_t count = 0;  // entries ever added
    mutable std::mutex mutex;
};

void clearTimeline(PositionTimeline& timeline);
void addTimelineEntry(PositionTimeline& timeline, const TimelineEntry& entry);

// The last tick that begins at or before `frame`; a zero entry before any.
TimelineEntry entryAtFrame(const PositionTimeline& timeline, std::uint64_t frame);

// The word of that tick.
inline std::uint16_t positionAtFrame(const PositionTimeline& timeline, std::uint64_t frame) {
    return entryAtFrame(timeline, frame).word;
}
