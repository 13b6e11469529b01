#include "capture/capture_outputs.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "capture/capture_session.h"
#include "platform/console.h"
#include "platform/cpu_cores.h"
#include "platform/session.h"
#include "platform/utf8_path.h"
#include "sequence/capture_log.h"
#include "sequence/data_folder.h"
#include "soundkit/capture.h"

namespace {

// One output: each step false with `error` on failure. `frame` and `discard`
// may do nothing for an output that has nothing to do then.
struct OutputKind {
    bool (*wanted)(const CaptureOptions& options);
    bool (*open)(CaptureOutputs& c, std::string& error);
    bool (*frame)(CaptureOutputs& c, const DemoFrame& frame, std::string& error);
    bool (*finish)(CaptureOutputs& c, std::string& error);
    void (*discard)(CaptureOutputs& c);
};

bool noFrame(CaptureOutputs&, const DemoFrame&, std::string&) {
    return true;
}

// The name is free for an output: not a link, device or folder (the partial
// file says so), and not one of the run's own data files.
bool outputNameFree(const CaptureOutputs& c, const std::string& path, std::string& error) {
    error = dataFileProblem(path, c.dataFolder);
    return error.empty();
}

// The log: a header line, then one line per presented frame; to a file,
// or with "-" to standard output, which is written as it comes.

void discardLog(CaptureOutputs& c);

bool logToStandardOutput(const CaptureOutputs& c) {
    return c.options.logFile == "-";
}

bool openLog(CaptureOutputs& c, std::string& error) {
    const std::string& path = c.options.logFile;
    if (logToStandardOutput(c)) {
        c.log.path = path;
        c.log.file = takeStandardOutput();
        if (c.log.file == nullptr) {
            error = "cannot write the log to standard output";
            return false;
        }
    } else if (!outputNameFree(c, path, error) || !openPartial(c.log, path, error)) {
        return false;
    }
    if (std::fputs(captureLogHeader(c.missingDataFiles).c_str(), c.log.file) < 0 ||
        std::fflush(c.log.file) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        discardLog(c);
        return false;
    }
    return true;
}

bool logFrame(CaptureOutputs& c, const DemoFrame& frame, std::string& error) {
    if (std::fputs(captureLogLine(frame).c_str(), c.log.file) >= 0 && std::ferror(c.log.file) == 0)
        return true;
    error = "cannot write " + c.options.logFile + ": " + std::strerror(errno);
    return false;
}

bool finishLog(CaptureOutputs& c, std::string& error) {
    if (!logToStandardOutput(c)) return commitPartial(c.log, false, error);
    const bool ok = std::fflush(c.log.file) == 0 && std::ferror(c.log.file) == 0;
    if (!ok)
        error = "cannot write the log to standard output: " + std::string(std::strerror(errno));
    return ok;
}

void discardLog(CaptureOutputs& c) {
    // What went to standard output is gone already.
    if (!logToStandardOutput(c)) discardPartial(c.log);
}

// The PNG frames, in a folder that holds no frames of another run.

bool isFrameName(const std::string& name) {
    unsigned digits = 0;
    const std::size_t end = name.size() >= 4 ? name.size() - 4 : 0;
    if (name.compare(0, 6, "frame-") != 0 || name.compare(end, 4, ".png") != 0) return false;
    for (std::size_t i = 6; i < end; ++i, ++digits)
        if (name[i] < '0' || name[i] > '9') return false;
    return digits >= 6;
}

// Frames an earlier run left would mix with this run's: refused, or with
// --force removed first (links and all, never what they lead to).
bool clearOldFrames(const CaptureOutputs& c, std::string& error) {
    std::error_code ec;
    std::vector<std::filesystem::path> old;
    for (std::filesystem::directory_iterator it(pathFromUtf8(c.options.outDir), ec), end;
         !ec && it != end; it.increment(ec))
        if (isFrameName(utf8FromPath(it->path().filename()))) old.push_back(it->path());
    if (ec) {
        error = "cannot read " + c.options.outDir + ": " + ec.message();
        return false;
    }
    if (old.empty()) return true;
    if (!c.options.force) {
        error = c.options.outDir + " already holds " + std::to_string(old.size()) +
                " frames of another run; --force removes them first";
        return false;
    }
    for (const std::filesystem::path& frame : old)
        if (!std::filesystem::remove(frame, ec) && ec) {
            error = "cannot remove " + utf8FromPath(frame) + ": " + ec.message();
            return false;
        }
    return true;
}

bool openFrames(CaptureOutputs& c, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(pathFromUtf8(c.options.outDir), ec);
    if (ec) {
        error = "cannot create " + c.options.outDir + ": " + ec.message();
        return false;
    }
    if (!clearOldFrames(c, error)) return false;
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
                      reinterpret_cast<const std::uint16_t*>(frame.displayBytes)))
        return true;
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
    const std::string path = !c.options.outDir.empty()
                                 ? utf8FromPath(pathFromUtf8(c.options.outDir) / "audio.wav")
                                 : utf8FromPath(pathFromUtf8(c.video.workFolder) / "audio.wav");
    if (!outputNameFree(c, path, error)) return false;
    if (openWav(c.wav, path)) return true;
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
    return outputNameFree(c, c.options.videoFile, error) &&
           openVideo(c.video, c.options, c.videoShape, error);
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
    {[](const CaptureOptions& o) { return !o.logFile.empty(); }, openLog, logFrame, finishLog,
     discardLog},
    {[](const CaptureOptions& o) { return !o.outDir.empty(); }, openFrames, framesFrame,
     finishFrames, discardFrames},
    {[](const CaptureOptions& o) { return !o.videoFile.empty(); }, openVideoOutput,
     videoOutputFrame, finishVideoOutput, discardVideoOutput},
    {[](const CaptureOptions& o) { return !o.outDir.empty() || !o.videoFile.empty(); },
     openWavOutput, noFrame, finishWavOutput, discardWavOutput},
};
// The order they are finished in: the video takes the finished soundtrack.
constexpr std::size_t kFinishOrder[kCaptureOutputCount] = {kLogOutput, kFramesOutput, kWavOutput,
                                                           kVideoOutput};

void sayFailure(const std::string& error) {
    if (!error.empty()) printText(stderr, "vornitch-capture: %s\n", error.c_str());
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

std::string dataFileProblem(const std::string& output, const std::string& dataFolder) {
    for (const char* name : kDataFileNames) {
        const std::filesystem::path data = pathFromUtf8(dataFolder) / name;
        std::error_code ec;
        if (std::filesystem::equivalent(pathFromUtf8(output), data, ec) && !ec)
            return "cannot write " + output + ": it is the data file " + utf8FromPath(data) +
                   ", which the run reads";
    }
    return "";
}

bool openCaptureOutputs(CaptureOutputs& c) {
    for (std::size_t i = 0; i < kCaptureOutputCount; ++i) {
        if (!kOutputs[i].wanted(c.options)) continue;
        std::string error;
        if (kOutputs[i].open(c, error)) {
            c.open[i] = true;
            continue;
        }
        // Nothing was captured: what was made ready for the run goes again.
        sayFailure(error);
        for (std::size_t j = i; j-- > 0;)
            if (c.open[j]) {
                c.failed[j] = true;
                kOutputs[j].discard(c);
            }
        return false;
    }
    return true;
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
    return whole;
}
