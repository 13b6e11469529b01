// vornitch-capture: the presentation on the headless platform, frame by
// frame at a virtual 70.086 Hz, with the music rendered in step; frames,
// soundtrack, video and a per-frame log written to files.
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "capture/capture_options.h"
#include "common/crc32.h"
#include "common/png_io.h"
#include "common/spawn.h"
#include "common/wav_writer.h"
#include "graphics/frame_geometry.h"
#include "music/music.h"
#include "platform/display_memory.h"
#include "platform/headless.h"
#include "platform/retrace_clock.h"
#include "sequence/demo.h"
#include "soundkit/capture.h"

namespace {

constexpr std::uint64_t kUnitsPerSecond = kUnitsPerMs * 1000;

struct Capture {
    CaptureOptions options;
    std::FILE* log = nullptr;
    WavWriter wav;
    std::string wavPath;
    bool wavFailed = false;
    SpawnedProcess encoder;
    std::string videoOnlyPath;
    bool videoFailed = false;
    // The video has one picture per refresh of the display: what display
    // memory held then. A present is held until the next one, so the still
    // stays on screen for its 3.4 s, and of two presents in one refresh the
    // later is what the refresh shows.
    std::vector<std::uint8_t> heldPicture = std::vector<std::uint8_t>(kDisplayBytes, 0);
    std::uint64_t heldFromRefresh = 0;
    bool progress = false;
    std::string pngError;
};

void writeAudio(Capture& c, const std::uint8_t* bytes, std::size_t n) {
    if (c.wavPath.empty() || c.wavFailed) return;
    if (c.wav.file == nullptr) {
        const CaptureFormat format = kitCaptureFormat();
        if (!openWav(c.wav, c.wavPath, format.rateHz, format.channels, format.bitsPerSample)) {
            std::fprintf(stderr, "vornitch-capture: cannot write %s\n", c.wavPath.c_str());
            c.wavFailed = true;
            return;
        }
    }
    writeWav(c.wav, bytes, n);
}

void sendToEncoder(Capture& c, const std::uint8_t* picture) {
    if (c.videoFailed) return;
    if (!feedProgram(c.encoder, picture, kDisplayBytes)) {
        std::fprintf(stderr, "vornitch-capture: the video encoder stopped taking frames\n");
        c.videoFailed = true;
    }
}

// The held picture fills the refreshes from the one it was presented in up
// to (not including) `untilRefresh`.
void emitHeldPicture(Capture& c, std::uint64_t untilRefresh) {
    for (std::uint64_t r = c.heldFromRefresh; r < untilRefresh && !c.videoFailed; ++r)
        sendToEncoder(c, c.heldPicture.data());
}

void writeFrame(Capture& c, const HeadlessFrame& frame) {
    if (c.log != nullptr)
        std::fprintf(c.log, "%" PRIu64 "\t%.3f\t%s\t%04X\t%08X\n", frame.index,
                     msFromUnits(frame.timeUnits), demoPhaseName(currentDemoPhase()),
                     musicPosition(), crc32Of(frame.displayBytes, kDisplayBytes));
    const auto* pixels = reinterpret_cast<const std::uint16_t*>(frame.displayBytes);
    if (!c.options.outDir.empty() && frame.index % c.options.every == 0 && c.pngError.empty()) {
        char name[64];
        std::snprintf(name, sizeof name, "frame-%06" PRIu64 ".png", frame.index);
        writePng((std::filesystem::path(c.options.outDir) / name).string(),
                 rgbFrom565(pixels, kFrameWidth, kFrameHeight), c.pngError);
        if (!c.pngError.empty()) std::fprintf(stderr, "vornitch-capture: %s\n", c.pngError.c_str());
    }
    if (c.encoder.stdinFd >= 0) {
        const std::uint64_t refresh = frame.timeUnits / kUnitsPerRetrace;
        emitHeldPicture(c, refresh);
        std::memcpy(c.heldPicture.data(), frame.displayBytes, kDisplayBytes);
        c.heldFromRefresh = refresh;
    }
    if (c.progress && frame.index % 35 == 0)
        std::fprintf(stderr, "\rframe %6" PRIu64 "  %8.2f s  %-6s", frame.index,
                     msFromUnits(frame.timeUnits) / 1000.0, demoPhaseName(currentDemoPhase()));
}

bool startVideo(Capture& c) {
    c.videoOnlyPath = c.options.videoFile + ".video.mkv";
    c.encoder =
        spawnProgram({"ffmpeg",      "-y",       "-loglevel",     "error",
                      "-f",          "rawvideo", "-pixel_format", "rgb565le",
                      "-video_size", "320x200",  "-framerate",    "70086/1000",
                      "-i",          "-",        "-vf",           "scale=1280:960:flags=neighbor",
                      "-c:v",        "libx264",  "-pix_fmt",      "yuv420p",
                      "-crf",        "16",       c.videoOnlyPath},
                     true);
    return c.encoder.pid > 0;
}

bool finishVideo(Capture& c) {
    // The last picture stays up to the end of the soundtrack.
    emitHeldPicture(c, std::max(c.heldFromRefresh + 1,
                                (headlessNowUnits() + kUnitsPerRetrace - 1) / kUnitsPerRetrace));
    if (finishProgram(c.encoder) != 0 || c.videoFailed) {
        std::fprintf(stderr, "vornitch-capture: ffmpeg could not encode the frames\n");
        return false;
    }
    SpawnedProcess mux =
        spawnProgram({"ffmpeg", "-y", "-loglevel", "error", "-i", c.videoOnlyPath, "-i", c.wavPath,
                      "-c:v", "copy", "-c:a", "aac", "-b:a", "192k", c.options.videoFile},
                     false);
    const bool ok = finishProgram(mux) == 0;
    std::remove(c.videoOnlyPath.c_str());
    if (!ok) std::fprintf(stderr, "vornitch-capture: ffmpeg could not add the soundtrack\n");
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    Capture c;
    std::string error;
    const CaptureParse parse = parseCaptureOptions(argc, argv, c.options, error);
    if (parse == CaptureParse::Help) {
        std::fputs(kCaptureUsage, stdout);
        return 0;
    }
    if (parse == CaptureParse::Error) {
        std::fprintf(stderr, "vornitch-capture: %s\n%s", error.c_str(), kCaptureUsage);
        return 2;
    }
    if (!c.options.videoFile.empty() && !programOnPath("ffmpeg")) {
        std::fprintf(stderr,
                     "vornitch-capture: --video needs ffmpeg, which is not installed (Debian "
                     "package ffmpeg)\n");
        return 1;
    }
    std::error_code ec;
    if (!c.options.outDir.empty()) {
        std::filesystem::create_directories(c.options.outDir, ec);
        if (ec) {
            std::fprintf(stderr, "vornitch-capture: cannot create %s: %s\n",
                         c.options.outDir.c_str(), ec.message().c_str());
            return 1;
        }
        c.wavPath = (std::filesystem::path(c.options.outDir) / "audio.wav").string();
    } else if (!c.options.videoFile.empty()) {
        c.wavPath = c.options.videoFile + ".audio.wav";
    }
    if (!c.options.logFile.empty()) {
        c.log = std::fopen(c.options.logFile.c_str(), "wb");  // the same bytes on every system
        if (c.log == nullptr) {
            std::fprintf(stderr, "vornitch-capture: cannot write %s\n", c.options.logFile.c_str());
            return 1;
        }
        std::fputs("frame\tms\tphase\tposition\tcrc32\n", c.log);
    }
    if (!c.options.videoFile.empty() && !startVideo(c)) {
        std::fprintf(stderr, "vornitch-capture: ffmpeg did not start\n");
        return 1;
    }
    c.progress = isatty(STDERR_FILENO) == 1;

    headlessReset();
    kitUseCapture([&c](const std::uint8_t* bytes, std::size_t n) { writeAudio(c, bytes, n); });
    headlessSetClockListener(
        [](std::uint64_t, std::uint64_t to) { kitCaptureAdvance(to, kUnitsPerSecond); });
    headlessSetFrameSink([&c](const HeadlessFrame& frame) { writeFrame(c, frame); });
    setDemoSeed(c.options.seed ? *c.options.seed : static_cast<std::uint32_t>(std::time(nullptr)));
    if (c.options.keyAt) {
        const std::uint64_t keyAt = *c.options.keyAt;
        setMainSceneFrameHook([keyAt](std::uint64_t frame) {
            if (frame == keyAt) headlessPressKey();
        });
    }

    runDemo();

    if (c.progress) std::fputs("\n", stderr);
    bool ok = c.pngError.empty() && !c.wavFailed;
    if (!c.wavPath.empty()) {
        if (c.wav.file == nullptr && !c.wavFailed) {
            const CaptureFormat format = kitCaptureFormat();
            ok = openWav(c.wav, c.wavPath, format.rateHz, format.channels, format.bitsPerSample) &&
                 ok;
        }
        ok = finishWav(c.wav) && ok;
    }
    if (c.log != nullptr) ok = std::fclose(c.log) == 0 && ok;
    if (!c.options.videoFile.empty()) {
        ok = finishVideo(c) && ok;
        if (c.options.outDir.empty()) std::remove(c.wavPath.c_str());
    }
    return ok ? 0 : 1;
}
