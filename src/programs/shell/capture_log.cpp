/*
 * Builds the text of the per-frame log, a header and then one line a frame; it only returns
 * strings, and the writing is left to the caller.
 */
#include "programs/shell/capture_log.h"

#include <cinttypes>
#include <cstdio>

#include "media/crc32.h"
#include "platform/display_memory.h"
#include "platform/retrace_clock.h"

const char* const kCaptureLogHeader = "frame\tms\tphase\tposition\tcrc32\n";

std::string captureLogHeader(const std::vector<std::string>& missingFiles) {
    std::string header;
    if (!missingFiles.empty()) {
        header = "# missing:";
        for (std::size_t i = 0; i < missingFiles.size(); ++i)
            header += (i > 0 ? ", " : " ") + missingFiles[i];
        header += "\n";
    }
    return header + kCaptureLogHeader;
}

std::string captureLogLine(const DemoFrame& frame) {
    char line[128];
    // The zero-padded widths keep the columns comparable as text: position 0x1F is written as
    // 001F.
    std::snprintf(line, sizeof line, "%" PRIu64 "\t%.3f\t%s\t%04X\t%08X\n", frame.index,
                  msFromUnits(frame.timeUnits), demoPhaseName(frame.phase), frame.position,
                  crc32Of(frame.displayBytes, kDisplayBytes));
    return line;
}
