// capture_outputs.h - what the capture writes: the per-frame log, the PNG
// frames, the soundtrack (WAV) and the video. Each is one output record in
// a table, opened before the run, fed every presented frame (the soundtrack
// its samples), and at the end finished; an output that fails is discarded
// at once, says so on one line and stops the run at the next frame.
//
// Usage:
//     CaptureOutputs outputs;
//     outputs.options = options;  outputs.videoShape = shape;
//     if (!openCaptureOutputs(outputs)) return 1;      // nothing left behind
//     ...captureSamples(outputs, bytes, n) and captureFrame(outputs, frame) as they come...
//     const bool whole = finishCaptureOutputs(outputs);
//
// The one cleanup rule: every file is written under a temporary name and
// takes its real name only once it is whole, so a failed, stopped or killed
// run never leaves a file that claims to be complete. A stopped run
// (a signal, or another output that failed) finishes every output that is
// well with what it has; a failed output leaves nothing but the PNG frames
// it wrote whole.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "capture/capture_video.h"
#include "common/png_frames.h"
#include "common/wav_writer.h"
#include "media/partial_file.h"
#include "sequence/demo.h"
#include "sequence/program_options.h"

enum CaptureOutputIndex : std::size_t { kLogOutput, kFramesOutput, kVideoOutput, kWavOutput };
constexpr std::size_t kCaptureOutputCount = 4;

struct CaptureOutputs {
    ProgramOptions options;
    std::string dataFolder = ".";               // an output naming one of its files is refused
    std::vector<std::string> missingDataFiles;  // recorded in the log's header
    FrameShape videoShape;

    PartialFile log;
    PngFramesHandle frames;
    WavWriter wav;
    CaptureVideo video;

    std::array<bool, kCaptureOutputCount> open{};
    std::array<bool, kCaptureOutputCount> failed{};
};

// Opens every output asked for; false after one line on standard error,
// with whatever was opened discarded again.
bool openCaptureOutputs(CaptureOutputs& outputs);
void captureSamples(CaptureOutputs& outputs, const std::uint8_t* bytes, std::size_t count);
void captureFrame(CaptureOutputs& outputs, const DemoFrame& frame);
// Finishes every open output; false when any failed (each failure said once).
bool finishCaptureOutputs(CaptureOutputs& outputs);

// Why `output` may not be written: it is (by identity, not by name) one of
// the data files in `dataFolder`. Empty when it is not.
std::string dataFileProblem(const std::string& output, const std::string& dataFolder);
