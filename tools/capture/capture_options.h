// capture_options.h - the capture tool's command line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "capture/video_rate.h"
#include "platform/display_scaling.h"

struct CaptureOptions {
    std::string dataDir;                // --data; empty: found as vornitch finds it (data_folder.h)
    std::string outDir;                 // --out: PNG frames and audio.wav
    std::uint64_t every = 1;            // --every: write every K-th frame
    bool force = false;                 // --force: --out's frames of another run removed first
    std::string videoFile;              // --video
    bool lossless = false;              // --lossless: every pixel and sample of the video kept
    std::string logFile;                // --log; "-": standard output
    std::optional<std::uint32_t> seed;  // --seed, else the time
    std::optional<std::uint64_t> keyAt;  // --key-at: main-scene frame of a key press
    // --intro-frames, --main-frames: phases of a set length (DemoRun's), to
    // repeat a run watched in the window.
    std::optional<std::uint64_t> introFrames;
    std::optional<std::uint64_t> mainSceneFrames;
    bool calm = false;  // --calm: the calm variant
    // --sound: the soundtrack mixed with other settings than the defaults.
    bool soundGiven = false;
    bool soundSaved = false;    // "saved": from the settings vornitch remembers
    std::string soundSettings;  // KEY=VALUE,... over those; checked while parsing
    // --scale N: frames at the window's 4:3 shape, N * 320 x N * 240; 0:
    // PNG frames as they are (320 x 200), the video at 4.
    int scale = 0;
    bool scalingGiven = false;
    DisplayScaling scaling = DisplayScaling::Sharp;  // --scaling
    bool rateGiven = false;
    FrameRate videoRate = kDisplayRate;  // --fps
};

constexpr int kMaxScale = 9;  // 2880 x 2160
constexpr int kVideoScale = 4;

enum class CaptureParse { Run, Help, Version, Error };

extern const char* const kCaptureUsage;

// Takes the options as given; whether they ask for anything to be written is
// the program's to check.
CaptureParse parseCaptureOptions(int argc, char** argv, CaptureOptions& options,
                                 std::string& error);
