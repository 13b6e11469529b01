#include "capture/capture_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

const char* const kCaptureUsage =
    "usage: vornitch-capture [--out DIR] [--every K] [--video FILE] [--log FILE]\n"
    "                        [--seed N] [--key-at N]\n"
    "Runs the presentation without a window, at a virtual 70.086 Hz, as fast as the\n"
    "machine allows, from rirare.xm, index.dat and gfx.pak in the current directory.\n"
    "  --out DIR     every frame as DIR/frame-NNNNNN.png and the soundtrack as DIR/audio.wav\n"
    "  --every K     with --out, only every K-th frame (0, K, 2K, ...)\n"
    "  --video FILE  a video at 70.086 frames a second with the soundtrack, 1280 x 960\n"
    "                (needs ffmpeg)\n"
    "  --log FILE    one tab-separated line per presented frame:\n"
    "                frame, ms, phase, position, crc32\n"
    "  --seed N      seed of the random numbers (default: the time, as the demo does)\n"
    "  --key-at N    a key press waits from the top of main-scene frame N (0 ends the\n"
    "                main scene before it draws); with no song playing, nothing else\n"
    "                ends the main scene, and the key comes a minute into it\n"
    "  --help        this text\n"
    "Every output is made before the run starts, or the run is refused. Ctrl+C or\n"
    "SIGTERM stops at the next frame and finishes every file (exit status 130 or 143;\n"
    "a second one ends at once); a failed write stops it too, with exit status 1.\n";

namespace {

bool parseNumber(const char* text, std::uint64_t max, std::uint64_t& value) {
    if (text == nullptr || *text == '\0' || *text == '-' || *text == '+') return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0' || v > max) return false;
    value = v;
    return true;
}

}  // namespace

CaptureParse parseCaptureOptions(int argc, char** argv, CaptureOptions& options,
                                 std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") return CaptureParse::Help;
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        auto needValue = [&]() {
            if (value == nullptr) error = arg + " needs a value";
            return value != nullptr;
        };
        std::uint64_t number = 0;
        if (arg == "--out" || arg == "--video" || arg == "--log") {
            if (!needValue()) return CaptureParse::Error;
            if (*value == '\0') {
                error = arg + " needs a non-empty name";
                return CaptureParse::Error;
            }
            (arg == "--out"     ? options.outDir
             : arg == "--video" ? options.videoFile
                                : options.logFile) = value;
        } else if (arg == "--every") {
            if (!needValue()) return CaptureParse::Error;
            if (!parseNumber(value, std::numeric_limits<std::uint32_t>::max(), number) ||
                number == 0) {
                error = "--every takes a whole number of 1 or more";
                return CaptureParse::Error;
            }
            options.every = number;
        } else if (arg == "--seed") {
            if (!needValue()) return CaptureParse::Error;
            if (!parseNumber(value, std::numeric_limits<std::uint32_t>::max(), number)) {
                error = "--seed takes a whole number from 0 to 4294967295";
                return CaptureParse::Error;
            }
            options.seed = static_cast<std::uint32_t>(number);
        } else if (arg == "--key-at") {
            if (!needValue()) return CaptureParse::Error;
            if (!parseNumber(value, std::numeric_limits<std::uint64_t>::max(), number)) {
                error = "--key-at takes a frame number of 0 or more";
                return CaptureParse::Error;
            }
            options.keyAt = number;
        } else {
            error = "unknown option " + arg;
            return CaptureParse::Error;
        }
        ++i;
    }
    if (options.outDir.empty() && options.videoFile.empty() && options.logFile.empty()) {
        error = "nothing to write: give --out, --video or --log";
        return CaptureParse::Error;
    }
    return CaptureParse::Run;
}
