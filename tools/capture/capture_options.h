// capture_options.h - the capture tool's command line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

struct CaptureOptions {
    std::string outDir;                  // --out: PNG frames and audio.wav
    std::uint64_t every = 1;             // --every: write every K-th frame
    std::string videoFile;               // --video
    std::string logFile;                 // --log
    std::optional<std::uint32_t> seed;   // --seed, else the time
    std::optional<std::uint64_t> keyAt;  // --key-at: main-scene frame of a key press
};

enum class CaptureParse { Run, Help, Error };

extern const char* const kCaptureUsage;

// Takes the options as given; whether they ask for anything to be written is
// the program's to check.
CaptureParse parseCaptureOptions(int argc, char** argv, CaptureOptions& options,
                                 std::string& error);
