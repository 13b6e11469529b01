// capture_log.h - the per-frame log that vornitch-capture --log and
// vornitch --log write alike: one line a presented frame, so a run watched
// and its capture can be compared frame by frame.
//
// Usage:
//     std::fputs(captureLogHeader(missingDataFiles(data)).c_str(), log);
//     run.onFrame = [log](const DemoFrame& f) { std::fputs(captureLogLine(f).c_str(), log); };
#pragma once

#include <string>
#include <vector>

#include "sequence/demo.h"

// The log's column names, its first line when every data file was there.
extern const char* const kCaptureLogHeader;

// The log's header: "# missing: gfx.pak, rirare.xm" first when data files
// were missing, then the column names.
std::string captureLogHeader(const std::vector<std::string>& missingFiles);

// One line of the log for a presented frame, with its newline: the frame's
// index, its time in ms (the virtual clock's in a capture, the steady
// clock's in a window), the phase, the position word (4 hex digits) and
// the CRC-32 of display memory (8 hex digits), separated by tabs.
std::string captureLogLine(const DemoFrame& frame);
