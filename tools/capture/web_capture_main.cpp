// The capture for a web page: the presentation on the virtual clock with no
// sound output, its log and the CRC-32 of its soundtrack handed to the page
// when it ends. Takes the capture tool's --data, --seed and --key-at.
#include <cstdio>
#include <string>
#include <vector>

#include "capture/capture_options.h"
#include "capture/capture_session.h"
#include "common/crc32.h"
#include "platform/web_host.h"
#include "sequence/demo.h"

int main(int argc, char** argv) {
    CaptureOptions options;
    std::string error;
    if (parseCaptureOptions(argc, argv, options, error) != CaptureParse::Run)
        error = error.empty() ? "--help is not for a page" : error;
    else if (!options.outDir.empty() || !options.videoFile.empty() || !options.logFile.empty())
        error = "a page takes only --data, --seed and --key-at";
    if (!error.empty()) {
        std::fprintf(stderr, "vornitch-capture: %s\n", error.c_str());
        return 2;
    }
    std::string log = kCaptureLogHeader;
    // The soundtrack is kept only to be hashed: the same bytes as the
    // capture tool's audio.wav holds after its header.
    std::vector<std::uint8_t> sound;
    runDemo(captureRun(
        options,
        [&sound](const std::uint8_t* bytes, std::size_t n) {
            sound.insert(sound.end(), bytes, bytes + n);
        },
        [&log](const DemoFrame& frame) { log += captureLogLine(frame); }));
    vornitch_web_capture_done(log.c_str(), crc32Of(sound.data(), sound.size()),
                              static_cast<double>(sound.size()));
    return 0;
}
