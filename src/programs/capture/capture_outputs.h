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
//     const bool whole = finishCaptureOutputs(outputs);   // and one closing line
//
// Before anything is made, every output is compared with every other and
// with the data files (output_names.h), and a name that is taken is refused
// unless --force is given: no output replaces a file it was not told to.
// --out's folder is made if missing (in a folder that must exist) and held
// by a lock file while the run writes there, so a second capture into it is
// refused.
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

#include "media/png_frames.h"
#include "media/text_output.h"
#include "media/wav_writer.h"
#include "platform/folder_lock.h"
#include "programs/capture/capture_video.h"
#include "programs/shell/program_options.h"
#include "sequence/demo.h"

enum CaptureOutputIndex : std::size_t { kLogOutput, kFramesOutput, kVideoOutput, kWavOutput };
constexpr std::size_t kCaptureOutputCount = 4;

struct CaptureOutputs {
    ProgramOptions options;
    std::string dataFolder = ".";               // an output naming one of its files is refused
    std::vector<std::string> missingDataFiles;  // recorded in the log's header
    FrameShape videoShape;

    TextOutput log;
    PngFramesHandle frames;
    WavWriter wav;
    CaptureVideo video;

    // --out's folder: made by this run (removed again if the run is
    // refused), held while it runs, and the frames of another run that
    // --force removes once every output is open.
    bool madeOutDir = false;
    FolderLock outLock;
    std::vector<std::string> oldFrames;

    std::uint64_t framesLogged = 0;
    std::uint64_t framesQueued = 0;  // PNG files
    std::array<bool, kCaptureOutputCount> open{};
    std::array<bool, kCaptureOutputCount> failed{};
};

// Opens every output asked for; false after one line on standard error,
// with whatever was opened or made discarded again.
bool openCaptureOutputs(CaptureOutputs& outputs);
void captureSamples(CaptureOutputs& outputs, const std::uint8_t* bytes, std::size_t count);
void captureFrame(CaptureOutputs& outputs, const DemoFrame& frame);
// Finishes every open output; false when any failed (each failure said once).
// Then says on one line what was written and how long it runs ("wrote
// v.mp4: 3812 frames, 54.4 s"), or after a signal or a failure what was
// kept.
bool finishCaptureOutputs(CaptureOutputs& outputs);

// The closing line, without the program's name: what each output that is
// whole holds, of a run `seconds` long, stopped by `signalName` (empty: not
// stopped by a signal).
std::string captureClosingLine(const CaptureOutputs& outputs, double seconds,
                               const std::string& signalName);
