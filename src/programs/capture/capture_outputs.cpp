#include "programs/capture/capture_outputs.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "media/partial_file.h"
#include "platform/console.h"
#include "platform/cpu_cores.h"
#include "platform/headless.h"
#include "platform/new_file.h"
#include "platform/program_about.h"
#include "platform/retrace_clock.h"
#include "platform/session.h"
#include "platform/utf8_path.h"
#include "programs/capture/capture_session.h"
#include "programs/capture/output_names.h"
#include "programs/shell/capture_log.h"
#include "programs/shell/data_folder.h"
#include "soundkit/capture.h"

namespace {

// One output: each step false with `error` on failure. `frame` and `discard`
// may do nothing for an output that has nothing to do then.
struct OutputKind {
    bool (*wanted)(const ProgramOptions& options);
    bool (*open)(CaptureOutputs& c, std::string& error);
    bool (*frame)(CaptureOutputs& c, const DemoFrame& frame, std::string& error);
    bool (*finish)(CaptureOutputs& c, std::string& error);
    void (*discard)(CaptureOutputs& c);
};

bool noFrame(CaptureOutputs&, const DemoFrame&, std::string&) {
    return true;
}

// A name another file has is refused, unless --force lets the output
// replace it; a link, folder or device under it always is.
bool nameFree(const CaptureOutputs& c, const std::string& path, std::string& error) {
    const std::string problem = outputNameProblem(path);
    if (!problem.empty())
        error = "cannot write " + path + ": " + problem;
    else if (!c.options.force && fileNameTaken(path))
        error = "cannot write " + path + ": it already exists; --force replaces it";
    return error.empty();
}

std::string soundtrackPath(const CaptureOutputs& c) {
    return utf8FromPath(pathFromUtf8(c.options.outDir) / kSoundtrackName);
}

// The log: a header line, then one line per presented frame; to a file,
// or with "-" to standard output, which is written as it comes.

bool logToStandardOutput(const CaptureOutputs& c) {
    return c.options.logFile == "-";
}

bool openLog(CaptureOutputs& c, std::string& error) {
    if (!openTextOutput(c.log, c.options.logFile, c.options.force, error)) return false;
    if (!writeTextOutput(c.log, captureLogHeader(c.missingDataFiles), error)) {
        discardTextOutput(c.log);
        return false;
    }
    if (std::fflush(c.log.out.file) != 0) {
        error = "cannot write " + textOutputName(c.log) + ": " + std::strerror(errno);
        discardTextOutput(c.log);
        return false;
    }
    return true;
}

bool logFrame(CaptureOutputs& c, const DemoFrame& frame, std::string& error) {
    if (!writeTextOutput(c.log, captureLogLine(frame), error)) return false;
    ++c.framesLogged;
    return true;
}

bool finishLog(CaptureOutputs& c, std::string& error) {
    return finishTextOutput(c.log, error);
}

void discardLog(CaptureOutputs& c) {
    discardTextOutput(c.log);
}

// The PNG frames, in a folder that holds no frames of another run, and
// that no other capture writes in at the same time.

// --out's folder made (only the last part of its name: the folder it is in
// must exist), held, and checked for frames another run left, which
// without --force are refused; false with `error`, and nothing made left.
bool prepareOutFolder(CaptureOutputs& c, std::string& error) {
    const std::string& dir = c.options.outDir;
    std::error_code ec;
    const std::filesystem::path folder = pathFromUtf8(dir);
    const std::filesystem::file_status status = std::filesystem::status(folder, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
        error = "cannot write in " + dir + ": it is not a folder";
        return false;
    }
    ec.clear();
    if (!std::filesystem::exists(status)) {
        c.madeOutDir = std::filesystem::create_directory(folder, ec);
        if (ec) {
            error = "cannot create " + dir + ": " + ec.message();
            return false;
        }
    }
    const std::string lockPath = utf8FromPath(folder / kOutLockName);
    switch (lockFolder(c.outLock, lockPath, error)) {
        case FolderLockResult::Taken:
            break;
        case FolderLockResult::InUse:
            error = dir + " is in use by another capture (it holds " + lockPath +
                    "); give --out another folder, or wait for it to end";
            return false;
        case FolderLockResult::Failed:
            return false;
    }
    c.oldFrames.clear();
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec))
        if (isFrameName(utf8FromPath(it->path().filename())))
            c.oldFrames.push_back(utf8FromPath(it->path()));
    if (ec) {
        error = "cannot read " + dir + ": " + ec.message();
        return false;
    }
    if (!c.oldFrames.empty() && !c.options.force) {
        error = dir + " already holds " + std::to_string(c.oldFrames.size()) +
                " frames of another run; --force removes them first";
        return false;
    }
    return true;
}

// Lets go of --out's folder, and removes it if this run made it and left
// nothing in it.
void releaseOutFolder(CaptureOutputs& c, bool refused) {
    unlockFolder(c.outLock);
    std::error_code ec;
    if (refused && c.madeOutDir) std::filesystem::remove(pathFromUtf8(c.options.outDir), ec);
    c.madeOutDir = false;
}

// With --force, the frames an earlier run left, removed once every output is
// open (links and all, never what they lead to).
bool removeOldFrames(CaptureOutputs& c, std::string& error) {
    std::error_code ec;
    for (const std::string& frame : c.oldFrames)
        if (!std::filesystem::remove(pathFromUtf8(frame), ec) && ec) {
            error = "cannot remove " + frame + ": " + ec.message();
            return false;
        }
    c.oldFrames.clear();
    return true;
}

bool openFrames(CaptureOutputs& c, std::string&) {
    const FrameShape pngShape =
        c.options.scale != 0 ? c.videoShape : FrameShape{0, 0, c.options.scaling};
    c.frames = startPngFrames(usableCpuCores(), pngShape);
    return true;
}

bool framesFrame(CaptureOutputs& c, const DemoFrame& frame, std::string& error) {
    if (!pngFramesFailed(*c.frames) && frame.index % c.options.every != 0) return true;
    char name[64];
    std::snprintf(name, sizeof name, "frame-%06" PRIu64 ".png", frame.index);
    if (!pngFramesFailed(*c.frames) &&
        queuePngFrame(*c.frames, utf8FromPath(pathFromUtf8(c.options.outDir) / name),
                      reinterpret_cast<const std::uint16_t*>(frame.displayBytes))) {
        ++c.framesQueued;
        return true;
    }
    error = pngFramesError(*c.frames);
    return false;
}

bool finishFrames(CaptureOutputs& c, std::string& error) {
    if (finishPngFrames(*c.frames)) return true;
    error = pngFramesError(*c.frames);
    return false;
}

// Each frame is written whole or not at all: those written stay.
void discardFrames(CaptureOutputs& c) {
    if (c.frames) finishPngFrames(*c.frames);
}

// The soundtrack: DIR/audio.wav with --out, else in the video's work
// folder for the time it takes to add it.

bool openWavOutput(CaptureOutputs& c, std::string& error) {
    const bool inOut = !c.options.outDir.empty();
    const std::string path = inOut
                                 ? soundtrackPath(c)
                                 : utf8FromPath(pathFromUtf8(c.video.workFolder) / kSoundtrackName);
    if (openWav(c.wav, path, !inOut || c.options.force)) return true;
    error = c.wav.error;
    return false;
}

void setWavFormatOnce(WavWriter& wav) {
    if (wav.rateHz != 0) return;
    const CaptureFormat format = kitCaptureFormat();
    setWavFormat(wav, format.rateHz, format.channels, format.bitsPerSample);
}

bool finishWavOutput(CaptureOutputs& c, std::string& error) {
    setWavFormatOnce(c.wav);
    if (finishWav(c.wav)) return true;
    error = c.wav.error;
    return false;
}

// Discarded only before it has its name: what is left is the partial file.
void discardWavOutput(CaptureOutputs& c) {
    discardWav(c.wav);
}

// The video: opened before the soundtrack, which may go in its work
// folder, and finished after it, since it takes the finished soundtrack.

bool openVideoOutput(CaptureOutputs& c, std::string& error) {
    return openVideo(c.video, c.options, c.videoShape, error);
}

bool videoOutputFrame(CaptureOutputs& c, const DemoFrame& frame, std::string& error) {
    return videoFrame(c.video, frame, error);
}

bool finishVideoOutput(CaptureOutputs& c, std::string& error) {
    // Without its soundtrack there is no video; the WAV's failure was said.
    return !c.failed[kWavOutput] && finishVideo(c.video, c.wav.path, error);
}

// A soundtrack kept only for the video goes with it, unsaid.
void discardVideoOutput(CaptureOutputs& c) {
    if (c.options.outDir.empty() && c.open[kWavOutput] && !c.failed[kWavOutput]) {
        c.failed[kWavOutput] = true;
        discardWavOutput(c);
    }
    discardVideo(c.video);
}

// In the order they are opened and fed.
const OutputKind kOutputs[kCaptureOutputCount] = {
    {[](const ProgramOptions& o) { return !o.logFile.empty(); }, openLog, logFrame, finishLog,
     discardLog},
    {[](const ProgramOptions& o) { return !o.outDir.empty(); }, openFrames, framesFrame,
     finishFrames, discardFrames},
    {[](const ProgramOptions& o) { return !o.videoFile.empty(); }, openVideoOutput,
     videoOutputFrame, finishVideoOutput, discardVideoOutput},
    {[](const ProgramOptions& o) { return !o.outDir.empty() || !o.videoFile.empty(); },
     openWavOutput, noFrame, finishWavOutput, discardWavOutput},
};
// The order they are finished in: the video takes the finished soundtrack.
constexpr std::size_t kFinishOrder[kCaptureOutputCount] = {kLogOutput, kFramesOutput, kWavOutput,
                                                           kVideoOutput};

void sayFailure(const std::string& error) {
    if (!error.empty()) sayLine(kCaptureProgramName, error);
}

// The one failure path: said on one line (an empty `error` was said
// already), the output discarded, and the run stopped at the next frame,
// since the capture can no longer be whole.
void failOutput(CaptureOutputs& c, std::size_t output, const std::string& error) {
    if (c.failed[output]) return;
    sayFailure(error);
    c.failed[output] = true;
    kOutputs[output].discard(c);
    requestQuit();
}

}  // namespace

bool openCaptureOutputs(CaptureOutputs& c) {
    // Everything that can be known before anything is made: names against
    // names and the data files, --out's folder held, taken names.
    std::string error = outputNamesProblem(c.options, c.dataFolder);
    if (error.empty() && !c.options.outDir.empty()) prepareOutFolder(c, error);
    if (error.empty() && !c.options.logFile.empty() && !logToStandardOutput(c))
        nameFree(c, c.options.logFile, error);
    if (error.empty() && !c.options.videoFile.empty()) nameFree(c, c.options.videoFile, error);
    if (error.empty() && !c.options.outDir.empty()) nameFree(c, soundtrackPath(c), error);
    for (std::size_t i = 0; error.empty() && i < kCaptureOutputCount; ++i)
        if (kOutputs[i].wanted(c.options)) c.open[i] = kOutputs[i].open(c, error);
    // With every output open, the frames --force removes.
    if (error.empty() && removeOldFrames(c, error)) return true;
    // Nothing was captured: what was made ready for the run goes again.
    sayFailure(error);
    for (std::size_t j = kCaptureOutputCount; j-- > 0;)
        if (c.open[j]) {
            c.failed[j] = true;
            kOutputs[j].discard(c);
        }
    releaseOutFolder(c, true);
    return false;
}

void captureSamples(CaptureOutputs& c, const std::uint8_t* bytes, std::size_t count) {
    if (!c.open[kWavOutput] || c.failed[kWavOutput]) return;
    setWavFormatOnce(c.wav);
    if (!writeWav(c.wav, bytes, count)) failOutput(c, kWavOutput, c.wav.error);
}

void captureFrame(CaptureOutputs& c, const DemoFrame& frame) {
    for (std::size_t i = 0; i < kCaptureOutputCount; ++i) {
        if (!c.open[i] || c.failed[i]) continue;
        std::string error;
        if (!kOutputs[i].frame(c, frame, error)) failOutput(c, i, error);
    }
}

bool finishCaptureOutputs(CaptureOutputs& c) {
    bool whole = true;
    for (const std::size_t i : kFinishOrder) {
        if (!c.open[i]) continue;
        std::string error;
        if (!c.failed[i] && !kOutputs[i].finish(c, error)) failOutput(c, i, error);
        whole = whole && !c.failed[i];
    }
    releaseOutFolder(c, false);
    sayLine(kCaptureProgramName,
            captureClosingLine(c, msFromUnits(headlessNowUnits()) / 1000, interruptSignalName()));
    return whole;
}

namespace {

std::string frameCount(std::uint64_t frames) {
    return std::to_string(frames) + (frames == 1 ? " frame" : " frames");
}

std::string joined(const std::vector<std::string>& parts, const char* between) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : between) + part;
    return text;
}

}  // namespace

std::string captureClosingLine(const CaptureOutputs& c, double seconds,
                               const std::string& signalName) {
    char length[32];
    std::snprintf(length, sizeof length, ", %.1f s", seconds);
    auto whole = [&c](std::size_t i) { return c.open[i] && !c.failed[i]; };
    std::vector<std::string> kept;
    if (whole(kLogOutput))
        kept.push_back((logToStandardOutput(c) ? "the log on standard output" : c.options.logFile) +
                       ": " + frameCount(c.framesLogged) + length);
    std::vector<std::string> inFolder;
    if (whole(kFramesOutput)) inFolder.push_back(frameCount(c.framesQueued));
    if (whole(kWavOutput) && !c.options.outDir.empty()) inFolder.push_back(kSoundtrackName);
    if (!inFolder.empty())
        kept.push_back(c.options.outDir + ": " + joined(inFolder, " and ") + length);
    if (whole(kVideoOutput))
        kept.push_back(c.options.videoFile + ": " + frameCount(c.video.timeline.framesSent) +
                       length);
    bool all = true;
    for (std::size_t i = 0; i < kCaptureOutputCount; ++i) all = all && (!c.open[i] || whole(i));
    const std::string list = kept.empty() ? "nothing" : joined(kept, "; ");
    if (!signalName.empty()) return "stopped by " + signalName + "; kept " + list;
    return (all ? "wrote " : "kept ") + list;
}
