// capture_progress.h - the one line a capture on a terminal keeps
// rewriting: frame, percent, time so far and time left.
//
// How far the run is comes from the song: the main scene ends when it
// reaches the order that ends it (kSongEndOrder, demo.h), so the share of that way (orders of 64
// rows) is the share of the run, up to the closing seconds, which show as 99 %. Time left is the
// time so far scaled by what is left of that share; with too little done to tell, it is not shown.
#pragma once

#include <cstdint>
#include <string>

// The line, with no newline: `position` is the song's position word (order
// in the high byte, row in the low), `ended` whether the main scene is over.
std::string captureProgressLine(std::uint64_t frame, std::uint16_t position, bool ended,
                                double elapsedSeconds);
