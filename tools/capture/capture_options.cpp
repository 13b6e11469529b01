#include "capture/capture_options.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "soundkit/settings_text.h"

const char* const kCaptureUsage =
    "usage: vornitch-capture [--data DIR] [--out DIR [--force]] [--every K]\n"
    "                        [--video FILE [--lossless]] [--fps RATE] [--scale N]\n"
    "                        [--scaling MODE] [--sound SETTINGS] [--log FILE]\n"
    "                        [--seed N] [--key-at N]\n"
    "                        [--intro-frames N] [--main-frames N]\n"
    "Runs the presentation without a window, at a virtual 70.086 Hz, as fast as the\n"
    "machine allows, from rirare.xm, index.dat and gfx.pak.\n"
    "  --data DIR    the folder of the data files (else VORNITCH_DATA, the current\n"
    "                folder, then the installed data, as vornitch finds them)\n"
    "  --out DIR     every frame as DIR/frame-NNNNNN.png and the soundtrack as DIR/audio.wav\n"
    "  --force       replaces a file an output names (else refused), and with --out\n"
    "                first removes the frame-NNNNNN.png files another run left in DIR\n"
    "  --every K     with --out, only every K-th frame (0, K, 2K, ...)\n"
    "  --video FILE  a video with the soundtrack, 1280 x 960 at 70.086 frames a second\n"
    "                (.mp4, .mkv or .mov: H.264 and AAC; needs ffmpeg)\n"
    "  --lossless    the video with every pixel and sample kept, for archives (FFV1\n"
    "                and FLAC in a .mkv file; about 7 times larger)\n"
    "  --fps RATE    the video's frame rate, at most 70.086 (60, 59.94 or 30000/1001,\n"
    "                say): each frame shows what the display showed at its time\n"
    "  --scale N     frames at the window's 4:3 shape, N * 320 x N * 240 (1 to 9): the\n"
    "                PNG frames (else 320 x 200 as in display memory) and the video\n"
    "  --scaling MODE  as in the window: sharp (the default), nearest or smooth\n"
    "  --sound SETTINGS  the soundtrack's settings as KEY=VALUE,...: rate (11025 to\n"
    "                48000), bits (8, 16), stereo (yes, no), interpolation (none,\n"
    "                linear, spline), amplify (0 to 800), panning, reverb, chorus\n"
    "                (-100 to 100), surround (on, off); \"saved\" for the ones the\n"
    "                setup page of vornitch saved, with any KEY=VALUE after it over them\n"
    "  --log FILE    one tab-separated line per presented frame:\n"
    "                frame, ms, phase, position, crc32 (\"-\": standard output, and\n"
    "                the credits to standard error)\n"
    "  --seed N      seed of the random numbers (default: the time, as the demo does)\n"
    "  --key-at N    a key press waits from the top of main-scene frame N (0 ends the\n"
    "                main scene before it draws); with no song playing, nothing else\n"
    "                ends the main scene, and the key comes a minute into it\n"
    "  --intro-frames N  the intro shows exactly N frames (1 or more), whatever the song\n"
    "  --main-frames N   the main scene ends at the top of its frame N, as a key there\n"
    "                ends it, and nothing ends it before (vornitch prints both for the\n"
    "                run it showed)\n"
    "  --calm        the calm variant: the intro's brightness and the main scene's\n"
    "                blend held steady, its sudden wipes to black turned into a steady\n"
    "                fade; all else as with the same seed\n"
    "  --help        this text\n"
    "  --version     the version and the licence\n"
    "Every output is made before the run starts, or the run is refused: an output\n"
    "that is a link, a device or one of the data files, two that name one file, a\n"
    "name another file has (unless --force), --out in a folder that does not exist\n"
    "and a DIR another capture writes in. Each file is written under a temporary\n"
    "name and takes its own when whole; one line at the end says what was written.\n"
    "Ctrl+C, SIGTERM or SIGHUP stops at the next frame and finishes every file (exit\n"
    "status 130, 143 or 129; a second one ends at once); a failed write stops it\n"
    "too, with exit status 1.\n";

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

// One --sound value: "saved" and KEY=VALUE entries, each key checked now
// so that a bad one is a usage error before anything runs.
bool takeSoundSettings(const char* value, CaptureOptions& options, std::string& error) {
    std::string settings;
    const std::string text = value;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const std::string entry = text.substr(start, end - start);
        start = end + 1;
        if (entry == "saved")
            options.soundSaved = true;
        else
            settings += entry + ",";
    }
    SoundSettings scratch;
    setSoundDefaults(scratch);
    std::string why;
    if (applySoundSettingsList(settings, ',', scratch, why) != 0) {
        error = "--sound: " + why;
        return false;
    }
    options.soundSettings += settings;
    options.soundGiven = true;
    return true;
}

}  // namespace

CaptureParse parseCaptureOptions(int argc, char** argv, CaptureOptions& options,
                                 std::string& error) {
    // Every option but --help, --version, --lossless, --force and --calm
    // takes a value.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") return CaptureParse::Help;
        if (arg == "--version") return CaptureParse::Version;
        if (arg == "--lossless" || arg == "--force" || arg == "--calm") {  // no value
            (arg == "--lossless" ? options.lossless
             : arg == "--force"  ? options.force
                                 : options.calm) = true;
            continue;
        }
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        ++i;  // past the value
        auto needValue = [&]() {
            if (value == nullptr) error = arg + " needs a value";
            return value != nullptr;
        };
        std::uint64_t number = 0;
        if (arg == "--out" || arg == "--video" || arg == "--log" || arg == "--data") {
            if (!needValue()) return CaptureParse::Error;
            if (*value == '\0') {
                error = arg + " needs a non-empty name";
                return CaptureParse::Error;
            }
            (arg == "--out"     ? options.outDir
             : arg == "--video" ? options.videoFile
             : arg == "--data"  ? options.dataDir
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
        } else if (arg == "--intro-frames" || arg == "--main-frames") {
            if (!needValue()) return CaptureParse::Error;
            const bool intro = arg == "--intro-frames";
            if (!parseNumber(value, std::numeric_limits<std::uint64_t>::max(), number) ||
                (intro && number == 0)) {
                error = arg + (intro ? " takes a frame count of 1 or more"
                                     : " takes a frame number of 0 or more");
                return CaptureParse::Error;
            }
            (intro ? options.introFrames : options.mainSceneFrames) = number;
        } else if (arg == "--sound") {
            if (!needValue() || !takeSoundSettings(value, options, error))
                return CaptureParse::Error;
        } else if (arg == "--scale") {
            if (!needValue()) return CaptureParse::Error;
            if (!parseNumber(value, kMaxScale, number) || number == 0) {
                error = "--scale takes a whole number from 1 to " + std::to_string(kMaxScale);
                return CaptureParse::Error;
            }
            options.scale = static_cast<int>(number);
        } else if (arg == "--scaling") {
            if (!needValue()) return CaptureParse::Error;
            if (!parseDisplayScaling(value, options.scaling)) {
                error = "--scaling takes sharp, nearest or smooth";
                return CaptureParse::Error;
            }
            options.scalingGiven = true;
        } else if (arg == "--fps") {
            if (!needValue()) return CaptureParse::Error;
            if (!parseFrameRate(value, options.videoRate)) {
                error = "--fps takes a rate from 1 to 70.086 (60, 59.94 or 30000/1001, say)";
                return CaptureParse::Error;
            }
            options.rateGiven = true;
        } else {
            error = "unknown option " + arg;
            return CaptureParse::Error;
        }
    }
    // Options that would change nothing are refused rather than ignored.
    if (options.keyAt && options.mainSceneFrames) {
        error = "--key-at and --main-frames both end the main scene: give one";
        return CaptureParse::Error;
    }
    if (options.lossless && options.videoFile.empty()) {
        error = "--lossless is for the video: give --video too";
        return CaptureParse::Error;
    }
    if (!options.videoFile.empty()) {
        // ffmpeg takes the container from the name; one that cannot hold
        // the streams would fail only after the whole run.
        const std::string& name = options.videoFile;
        auto endsWith = [&name](const char* tail) {
            const std::size_t n = std::strlen(tail);
            if (name.size() <= n) return false;
            for (std::size_t i = 0; i < n; ++i)
                if (std::tolower(static_cast<unsigned char>(name[name.size() - n + i])) != tail[i])
                    return false;
            return true;
        };
        if (options.lossless && !endsWith(".mkv")) {
            error = "--lossless makes a Matroska file: give --video a name ending in .mkv";
            return CaptureParse::Error;
        }
        if (!endsWith(".mp4") && !endsWith(".mkv") && !endsWith(".mov")) {
            error = "--video takes a name ending in .mp4, .mkv or .mov";
            return CaptureParse::Error;
        }
    }
    if (options.rateGiven && options.videoFile.empty()) {
        error = "--fps is the video's rate: give --video too";
        return CaptureParse::Error;
    }
    if (options.scale != 0 && options.outDir.empty() && options.videoFile.empty()) {
        error = "--scale is for the frames of --out and --video";
        return CaptureParse::Error;
    }
    if (options.scalingGiven && options.scale == 0 && options.videoFile.empty()) {
        error = "--scaling is for scaled frames: give --scale or --video too";
        return CaptureParse::Error;
    }
    return CaptureParse::Run;
}
