// vornitch-capture: the presentation on the headless platform, frame by
// frame at a virtual 70.086 Hz, with the music rendered in step; frames,
// soundtrack, video and a per-frame log written to files.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "capture/capture_options.h"
#include "capture/capture_progress.h"
#include "capture/capture_session.h"
#include "capture/capture_sound.h"
#include "capture/video_encoder.h"
#include "capture/video_rate.h"
#include "common/png_frames.h"
#include "common/spawn.h"
#include "common/wav_writer.h"
#include "graphics/frame_geometry.h"
#include "platform/console.h"
#include "platform/cpu_cores.h"
#include "platform/display_memory.h"
#include "platform/headless.h"
#include "platform/paths.h"
#include "platform/program_about.h"
#include "platform/retrace_clock.h"
#include "platform/session.h"
#include "platform/start_console.h"
#include "sequence/data_folder.h"
#include "sequence/demo.h"
#include "soundkit/capture.h"

namespace {

struct Capture {
    CaptureOptions options;
    std::vector<std::string> missingDataFiles;  // recorded in the log's header
    std::FILE* log = nullptr;
    bool logFailed = false;
    WavWriter wav;
    std::string wavPath;
    bool wavFailed = false;
    VideoEncoderHandle video;
    std::string videoOnlyPath;
    bool videoFailed = false;
    FrameShape videoShape;
    // Each video frame shows what display memory held at its time
    // (video_rate.h). A present is held until the next one, so the still
    // stays on screen for its 3.4 s, and of two presents in one refresh the
    // later is what the refresh shows.
    std::vector<std::uint8_t> heldPicture = std::vector<std::uint8_t>(kDisplayBytes, 0);
    std::uint64_t heldFromRefresh = 0;
    std::uint64_t videoFramesSent = 0;
    bool progress = false;  // standard error is a terminal
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    PngFramesHandle pngFrames;
    std::string pngError;
};

// One line for a failed output; the presentation then stops at the next
// frame boundary, since the capture can no longer be whole.
void reportFailure(const std::string& message) {
    std::fprintf(stderr, "vornitch-capture: %s\n", message.c_str());
    requestQuit();
}

void writeAudio(Capture& c, const std::uint8_t* bytes, std::size_t n) {
    if (c.wav.file == nullptr || c.wavFailed) return;
    if (c.wav.rateHz == 0) {
        const CaptureFormat format = kitCaptureFormat();
        setWavFormat(c.wav, format.rateHz, format.channels, format.bitsPerSample);
    }
    if (!writeWav(c.wav, bytes, n)) {
        c.wavFailed = true;
        reportFailure(c.wav.error);
    }
}

// Ends the encoder after a failed write and says how it ended.
void reportEncoderEnd(Capture& c) {
    c.videoFailed = true;
    const int status = finishVideoEncoder(*c.video);
    reportFailure("ffmpeg, encoding " + c.options.videoFile + ", ended before the last frame" +
                  (status >= 0 ? " (exit status " + std::to_string(status) + ")" : std::string()) +
                  "; no video is written");
}

// The held picture fills the video frames that show refreshes before
// `untilRefresh` (none, when the next present comes in the same refresh).
void emitHeldPicture(Capture& c, std::uint64_t untilRefresh) {
    std::uint64_t copies = 0;
    while (refreshOfVideoFrame(c.videoFramesSent + copies, c.options.videoRate) < untilRefresh)
        ++copies;
    if (c.videoFailed || copies == 0) return;
    if (!queueVideoPicture(*c.video, reinterpret_cast<const std::uint16_t*>(c.heldPicture.data()),
                           copies))
        reportEncoderEnd(c);
    c.videoFramesSent += copies;
}

void writeFrame(Capture& c, const DemoFrame& frame) {
    if (c.log != nullptr && !c.logFailed &&
        (std::fputs(captureLogLine(frame).c_str(), c.log) < 0 || std::ferror(c.log) != 0)) {
        c.logFailed = true;
        reportFailure("cannot write " + c.options.logFile + ": " + std::strerror(errno));
    }
    const auto* pixels = reinterpret_cast<const std::uint16_t*>(frame.displayBytes);
    if (c.pngFrames && c.pngError.empty() && pngFramesFailed(*c.pngFrames)) {
        c.pngError = pngFramesError(*c.pngFrames);
        reportFailure(c.pngError);
    }
    if (c.pngFrames && frame.index % c.options.every == 0 && c.pngError.empty()) {
        char name[64];
        std::snprintf(name, sizeof name, "frame-%06" PRIu64 ".png", frame.index);
        if (!queuePngFrame(*c.pngFrames, (std::filesystem::path(c.options.outDir) / name).string(),
                           pixels)) {
            c.pngError = pngFramesError(*c.pngFrames);
            reportFailure(c.pngError);
        }
    }
    if (c.video && !c.videoFailed && videoEncoderFailed(*c.video)) reportEncoderEnd(c);
    if (c.video && !c.videoFailed) {
        const std::uint64_t refresh = frame.timeUnits / kUnitsPerRetrace;
        emitHeldPicture(c, refresh);
        std::memcpy(c.heldPicture.data(), frame.displayBytes, kDisplayBytes);
        c.heldFromRefresh = refresh;
    }
    if (c.progress) {
        // The line ends as the closing begins, before the credits come.
        const bool ended = frame.phase != DemoPhase::Intro && frame.phase != DemoPhase::Main;
        if (frame.index % 35 == 0 || ended) {
            const std::chrono::duration<double> elapsed =
                std::chrono::steady_clock::now() - c.started;
            std::fprintf(
                stderr, "\r%s\x1b[K%s",
                captureProgressLine(frame.index, frame.position, ended, elapsed.count()).c_str(),
                ended ? "\n" : "");
        }
        if (ended) c.progress = false;
    }
}

bool startVideo(Capture& c) {
    c.video = startVideoEncoder(usableCpuCores(),
                                VideoFormat{c.videoShape, c.options.videoRate, c.options.lossless},
                                c.videoOnlyPath);
    return c.video != nullptr;
}

bool finishVideo(Capture& c) {
    if (c.videoFailed) {  // already reported
        std::remove(c.videoOnlyPath.c_str());
        return false;
    }
    // The last picture stays up to the end of the soundtrack.
    emitHeldPicture(c, std::max(c.heldFromRefresh + 1,
                                (headlessNowUnits() + kUnitsPerRetrace - 1) / kUnitsPerRetrace));
    if (c.videoFailed) {
        std::remove(c.videoOnlyPath.c_str());
        return false;
    }
    const int status = finishVideoEncoder(*c.video);
    if (videoEncoderFailed(*c.video)) {
        reportEncoderEnd(c);
        std::remove(c.videoOnlyPath.c_str());
        return false;
    }
    if (status != 0) {
        std::fprintf(stderr, "vornitch-capture: ffmpeg could not encode the frames of %s\n",
                     c.options.videoFile.c_str());
        std::remove(c.videoOnlyPath.c_str());
        return false;
    }
    std::vector<std::string> muxArgs = {"ffmpeg", "-nostdin",      "-y", "-loglevel", "error",
                                        "-i",     c.videoOnlyPath, "-i", c.wavPath,   "-c:v",
                                        "copy"};
    for (const std::string& arg : soundtrackCodec(c.options.lossless)) muxArgs.push_back(arg);
    muxArgs.insert(muxArgs.end(), {"-movflags", "+faststart", c.options.videoFile});
    SpawnedProcess mux = spawnProgram(muxArgs, false);
    const bool ok = finishProgram(mux) == 0;
    std::remove(c.videoOnlyPath.c_str());
    if (!ok)
        std::fprintf(stderr, "vornitch-capture: ffmpeg could not add the soundtrack to %s\n",
                     c.options.videoFile.c_str());
    return ok;
}

// Every output is made or proven makeable before the run starts, so a name
// that cannot be written is refused on one line instead of after the work.
bool prepareOutputs(Capture& c) {
    if (!c.options.videoFile.empty()) {
        std::error_code ec;
        if (std::filesystem::is_directory(c.options.videoFile, ec)) {
            std::fprintf(stderr, "vornitch-capture: cannot create %s: it is a folder\n",
                         c.options.videoFile.c_str());
            return false;
        }
        // ffmpeg writes the picture beside the video first: a file made
        // there and removed again proves the folder takes files.
        c.videoOnlyPath = c.options.videoFile + ".video.mkv";
        std::FILE* probe = std::fopen(c.videoOnlyPath.c_str(), "wb");
        if (probe == nullptr) {
            std::fprintf(stderr, "vornitch-capture: cannot create %s: %s\n",
                         c.options.videoFile.c_str(), std::strerror(errno));
            return false;
        }
        std::fclose(probe);
        std::remove(c.videoOnlyPath.c_str());
    }
    if (!c.options.outDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(c.options.outDir, ec);
        if (ec) {
            std::fprintf(stderr, "vornitch-capture: cannot create %s: %s\n",
                         c.options.outDir.c_str(), ec.message().c_str());
            return false;
        }
        c.wavPath = (std::filesystem::path(c.options.outDir) / "audio.wav").string();
    } else if (!c.options.videoFile.empty()) {
        c.wavPath = c.options.videoFile + ".audio.wav";
    }
    if (!c.wavPath.empty() && !openWav(c.wav, c.wavPath)) {
        std::fprintf(stderr, "vornitch-capture: %s\n", c.wav.error.c_str());
        if (c.wav.file != nullptr) std::fclose(c.wav.file);
        std::remove(c.wavPath.c_str());
        return false;
    }
    if (!c.options.logFile.empty()) {
        c.log = c.options.logFile == "-" ? takeStandardOutput()
                                         : std::fopen(c.options.logFile.c_str(),
                                                      "wb");  // the same bytes on every system
        const bool ok = c.log != nullptr &&
                        std::fputs(captureLogHeader(c.missingDataFiles).c_str(), c.log) >= 0 &&
                        std::fflush(c.log) == 0;
        if (!ok) {
            std::fprintf(stderr, "vornitch-capture: cannot %s %s: %s\n",
                         c.log == nullptr ? "create" : "write", c.options.logFile.c_str(),
                         std::strerror(errno));
            if (c.log != nullptr) {
                std::fclose(c.log);
                if (c.options.logFile != "-") std::remove(c.options.logFile.c_str());
            }
            if (c.wav.file != nullptr) {
                std::fclose(c.wav.file);
                std::remove(c.wavPath.c_str());
            }
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    holdOwnConsoleAtExit();
    Capture c;
    std::string error;
    CaptureParse parse = parseCaptureOptions(argc, argv, c.options, error);
    if (parse == CaptureParse::Run && c.options.outDir.empty() && c.options.videoFile.empty() &&
        c.options.logFile.empty()) {
        error = "nothing to write: give --out, --video or --log";
        parse = CaptureParse::Error;
    }
    if (parse == CaptureParse::Help) {
        std::fputs(kCaptureUsage, stdout);
        return 0;
    }
    if (parse == CaptureParse::Version) {
        std::fputs(versionText("vornitch-capture").c_str(), stdout);
        return 0;
    }
    if (parse == CaptureParse::Error) {
        std::fprintf(stderr, "vornitch-capture: %s (--help lists the options)\n", error.c_str());
        return 2;
    }
    if (!c.options.videoFile.empty() && !programFound("ffmpeg")) {
        std::fprintf(stderr, "vornitch-capture: --video needs ffmpeg, which was not found: %s\n",
                     whereToPutProgram("ffmpeg").c_str());
        return 1;
    }
    // The data as vornitch finds it; a file missing from it is said and
    // recorded, and the run goes on without it as the presentation does.
    const DataFolderChoice data = findDataFolder(c.options.dataDir);
    if (!data.found) {
        std::fprintf(stderr, "vornitch-capture: %s\n", dataFolderNotFoundMessage(data).c_str());
        return 1;
    }
    if (!data.note.empty()) std::fprintf(stderr, "vornitch-capture: %s\n", data.note.c_str());
    c.options.dataDir = data.folder;
    c.missingDataFiles = missingDataFiles(data);
    for (const std::string& name : c.missingDataFiles)
        std::fprintf(stderr, "vornitch-capture: no %s in %s; %s\n", name.c_str(),
                     data.folder.c_str(),
                     name == kSongFileName ? "the run has no music" : "its pictures stay empty");
    DemoRun run = captureRun(
        c.options, [&c](const std::uint8_t* bytes, std::size_t n) { writeAudio(c, bytes, n); },
        [&c](const DemoFrame& frame) { writeFrame(c, frame); });
    if (c.options.soundGiven) {
        SoundSettings settings;
        std::string note;
        if (!captureSoundSettings(c.options, userConfigFolder(), settings, error, note)) {
            std::fprintf(stderr, "vornitch-capture: %s\n", error.c_str());
            return 1;
        }
        if (!note.empty()) std::fprintf(stderr, "vornitch-capture: %s\n", note.c_str());
        run.sound = settings;
        // The calm row is among the settings (calm=yes, or as the page saved it).
        if (settings.calm != 0) run.calm = true;
    }
    const int scale = c.options.scale != 0 ? c.options.scale : kVideoScale;
    c.videoShape = FrameShape{kFrameWidth * scale, kFrameWidth * scale * 3 / 4, c.options.scaling};
    // SIGINT and SIGTERM stop the run at the next frame boundary; every file
    // is finished before the tool exits with 128 + the signal's number.
    installInterruptHandler();
    ignoreBrokenPipes();
    if (!prepareOutputs(c)) return 1;
    if (!c.options.outDir.empty()) {
        const FrameShape pngShape =
            c.options.scale != 0 ? c.videoShape : FrameShape{0, 0, c.options.scaling};
        c.pngFrames = startPngFrames(usableCpuCores(), pngShape);
    }
    if (!c.options.videoFile.empty() && !startVideo(c)) {
        std::fprintf(stderr, "vornitch-capture: ffmpeg did not start\n");
        // Nothing was captured: the files made ready for the run go again.
        if (c.pngFrames) finishPngFrames(*c.pngFrames);
        if (c.log != nullptr) {
            std::fclose(c.log);
            if (c.options.logFile != "-") std::remove(c.options.logFile.c_str());
        }
        if (c.wav.file != nullptr) {
            std::fclose(c.wav.file);
            std::remove(c.wav.path.c_str());
        }
        return 1;
    }
    c.progress = isatty(STDERR_FILENO) == 1;
    c.started = std::chrono::steady_clock::now();

    runDemo(run);

    // Every file is finished, whether the run went to its end or stopped.
    if (c.progress) std::fputs("\n", stderr);  // stopped before the closing
    if (c.pngFrames && !finishPngFrames(*c.pngFrames) && c.pngError.empty()) {
        c.pngError = pngFramesError(*c.pngFrames);
        std::fprintf(stderr, "vornitch-capture: %s\n", c.pngError.c_str());
    }
    bool ok = c.pngError.empty() && !c.wavFailed && !c.logFailed;
    if (c.wav.file != nullptr) {
        if (c.wav.rateHz == 0) {
            const CaptureFormat format = kitCaptureFormat();
            setWavFormat(c.wav, format.rateHz, format.channels, format.bitsPerSample);
        }
        if (!finishWav(c.wav) && !c.wavFailed) {
            std::fprintf(stderr, "vornitch-capture: %s\n", c.wav.error.c_str());
            ok = false;
        }
    }
    if (c.log != nullptr && std::fclose(c.log) != 0 && !c.logFailed) {
        std::fprintf(stderr, "vornitch-capture: cannot write %s: %s\n", c.options.logFile.c_str(),
                     std::strerror(errno));
        ok = false;
    }
    if (!c.options.videoFile.empty()) {
        ok = finishVideo(c) && ok;
        if (c.options.outDir.empty()) std::remove(c.wavPath.c_str());
    }
    if (!ok) return 1;
    return interruptSignal() != 0 ? 128 + interruptSignal() : 0;
}
