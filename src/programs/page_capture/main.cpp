// The capture for a web page: the presentation on the virtual clock with no
// sound output, its log and the CRC-32 of its soundtrack handed to the page
// when it ends. Takes the run's options (--data, --seed, --key-at, ...,
// program_options.h), the run as the page's address describes it (--run
// QUERY: the page's link and its video job alike), and:
//
//   --video-to-page  also hands the page every frame of the video
//                    vornitch-capture --video makes (at 70.086 frames a
//                    second, the 4:3 picture of --scale N, 4 by default, with
//                    --scaling, in Y'CbCr 4:2:0: the same bytes its encoder
//                    gets) and the soundtrack as it is mixed, for the page's
//                    own encoder. The page may hold the capture back while
//                    its encoder catches up, or stop it.
#include <cstring>
#include <string>
#include <vector>

#include "media/crc32.h"
#include "media/frame_scale.h"
#include "media/video_rate.h"
#include "media/yuv420.h"
#include "platform/console.h"
#include "platform/display_memory.h"
#include "platform/headless.h"
#include "platform/program_about.h"
#include "platform/session.h"
#include "platform/web_host.h"
#include "programs/capture/capture_session.h"
#include "programs/capture/capture_sound.h"
#include "programs/shell/program_options.h"
#include "sequence/demo.h"
#include "soundkit/capture.h"

namespace {

// The video's frames as the page gets them: each present held until the
// next (video_rate.h), its picture made only when a frame shows it.
struct PageVideo {
    FrameShape shape;
    VideoTimeline timeline;
    std::vector<std::uint8_t> heldPicture = std::vector<std::uint8_t>(kDisplayBytes, 0);
    std::vector<std::uint8_t> planes;
    bool stopped = false;
};

void handHeldPicture(PageVideo& video, std::uint64_t copies) {
    if (copies == 0 || video.stopped) return;
    yuv420From(
        shapedFrame(reinterpret_cast<const std::uint16_t*>(video.heldPicture.data()), video.shape),
        video.planes);
    const std::uint64_t first = video.timeline.framesSent - copies;
    if (vornitch_web_capture_picture(video.planes.data(), static_cast<double>(video.planes.size()),
                                     static_cast<double>(first),
                                     static_cast<double>(copies)) == 0) {
        video.stopped = true;
        requestQuit();
    }
}

}  // namespace

int main(int argc, char** argv) {
    ProgramOptions options;
    std::string error;
    if (parseProgramOptions(Program::PageCapture, argc, argv, options, error) !=
        OptionsParse::Run) {
        sayLine(kCaptureProgramName, error);
        return 2;
    }
    const bool videoToPage = options.videoToPage;
    std::string log = kCaptureLogHeader;
    // The soundtrack is kept to be hashed: the same bytes as the capture
    // tool's audio.wav holds after its header.
    std::vector<std::uint8_t> sound;
    PageVideo video;
    video.shape = captureVideoShape(options);
    DemoRun run = captureRun(
        options,
        [&sound, videoToPage](const std::uint8_t* bytes, std::size_t n) {
            sound.insert(sound.end(), bytes, bytes + n);
            if (videoToPage) vornitch_web_capture_sound(bytes, static_cast<double>(n));
        },
        [&log, &video, videoToPage](const DemoFrame& frame) {
            log += captureLogLine(frame);
            if (!videoToPage) return;
            handHeldPicture(
                video, videoFramesBeforePresent(video.timeline, frame.timeUnits, kDisplayRate));
            std::memcpy(video.heldPicture.data(), frame.displayBytes, kDisplayBytes);
        });
    if (!options.run.sound.empty()) {
        std::string note;
        std::optional<bool> noFile;  // a page has no settings file
        if (!captureSoundSettings(options, "", run.sound, noFile, error, note)) {
            sayLine(kCaptureProgramName, error);
            return 1;
        }
    }
    runDemo(run);
    if (videoToPage)
        handHeldPicture(video, videoFramesAtEnd(video.timeline, headlessNowUnits(), kDisplayRate));
    const CaptureFormat format = kitCaptureFormat();
    vornitch_web_capture_done(log.c_str(), crc32Of(sound.data(), sound.size()),
                              static_cast<double>(sound.size()), format.rateHz, format.channels,
                              format.bitsPerSample);
    return 0;
}
