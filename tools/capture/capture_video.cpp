#include "capture/capture_video.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "capture/video_rate.h"
#include "platform/display_memory.h"
#include "platform/headless.h"
#include "platform/new_file.h"
#include "platform/retrace_clock.h"
#include "platform/session.h"

namespace {

struct Container {
    const char* extension;
    const char* format;
};

// What H.264 with AAC goes into, by the name's ending.
constexpr Container kContainers[] = {
    {".mp4", "mp4"}, {".m4v", "mp4"}, {".mov", "mov"}, {".mkv", "matroska"}};

// A folder of our own beside `path`, made new (never an existing one, nor
// one a link names); empty with `error` when none can be made.
std::string makeWorkFolder(const std::string& path, std::string& error) {
    std::random_device random;
    std::error_code ec;
    for (int attempt = 0; attempt < 20; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".partial-%08x", random());
        const std::string folder = path + suffix;
        if (std::filesystem::create_directory(folder, ec)) return folder;
        if (ec && ec != std::errc::file_exists) break;
    }
    error = "cannot create " + path + ": " + (ec ? ec.message() : "no free temporary name");
    return "";
}

// The encoder takes the frames as 8-bit RGB at the video's size and
// converts them to BT.709 limited-range 4:2:0, which is what the file is
// tagged as, so that players and video sites show the colours as captured.
// x264's slow preset tuned for flat areas and hard edges, at a quality
// where the difference from the frames cannot be seen.
SpawnedProcess startEncoder(const CaptureVideo& video) {
    const std::string size =
        std::to_string(video.shape.width) + "x" + std::to_string(video.shape.height);
    const std::string rate =
        std::to_string(video.rate.frames) + "/" + std::to_string(video.rate.seconds);
    return spawnProgram({"ffmpeg",
                         "-y",
                         "-loglevel",
                         "error",
                         "-f",
                         "rawvideo",
                         "-pixel_format",
                         "rgb24",
                         "-video_size",
                         size,
                         "-framerate",
                         rate,
                         "-i",
                         "-",
                         "-vf",
                         "scale=out_color_matrix=bt709:out_range=tv:flags=accurate_rnd,"
                         "format=yuv420p",
                         "-c:v",
                         "libx264",
                         "-preset",
                         "slow",
                         "-tune",
                         "animation",
                         "-crf",
                         "18",
                         "-colorspace",
                         "bt709",
                         "-color_primaries",
                         "bt709",
                         "-color_trc",
                         "bt709",
                         "-color_range",
                         "tv",
                         video.picturePath},
                        true);
}

std::string encoderEnd(const CaptureVideo& video, int status) {
    if (video.encoder.stalled)
        return "ffmpeg, encoding " + video.path +
               ", stopped taking frames and was ended; no video is written";
    return "ffmpeg, encoding " + video.path + ", ended before the last frame" +
           (status >= 0 ? " (exit status " + std::to_string(status) + ")" : std::string()) +
           "; no video is written";
}

// The held picture fills the video frames that show refreshes before
// `untilRefresh` (none, when the next present comes in the same refresh).
bool emitHeldPicture(CaptureVideo& video, std::uint64_t untilRefresh, std::string& error) {
    while (refreshOfVideoFrame(video.framesSent, video.rate) < untilRefresh) {
        if (!video.heldVideoFrameMade) {
            video.heldVideoFrame = shapedFrame(
                reinterpret_cast<const std::uint16_t*>(video.heldPicture.data()), video.shape);
            video.heldVideoFrameMade = true;
        }
        const std::vector<std::uint8_t>& rgb = video.heldVideoFrame.rgb;
        if (!feedProgram(video.encoder, rgb.data(), rgb.size(), kEncoderStallMs)) {
            const bool stalled = video.encoder.stalled;
            const int status = stalled ? -1 : finishProgram(video.encoder, 5000);
            error = encoderEnd(video, status);
            return false;
        }
        ++video.framesSent;
    }
    return true;
}

// How many frames the video stream of `path` holds, as ffprobe counts them;
// -1 when it cannot be read.
long long framesIn(const std::string& path) {
    std::string text;
    if (!programOutput({"ffprobe", "-v", "error", "-select_streams", "v:0", "-count_packets",
                        "-show_entries", "stream=nb_read_packets", "-of", "csv=p=0", path},
                       text, kEncoderFinishMs))
        return -1;
    char* end = nullptr;
    const long long frames = std::strtoll(text.c_str(), &end, 10);
    return end != text.c_str() ? frames : -1;
}

}  // namespace

std::string videoContainer(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const Container& c : kContainers)
        if (extension == c.extension) return c.format;
    return "";
}

bool openVideo(CaptureVideo& video, const CaptureOptions& options, FrameShape shape,
               std::string& error) {
    video.path = options.videoFile;
    video.rate = options.videoRate;
    video.shape = shape;
    const std::string problem = outputNameProblem(video.path);
    if (!problem.empty()) {
        error = "cannot write " + video.path + ": " + problem;
        return false;
    }
    video.format = videoContainer(video.path);
    if (video.format.empty()) {
        error = "cannot write " + video.path +
                ": a video's name ends in .mp4, .m4v, .mov or .mkv, which says its container";
        return false;
    }
    if (!programOnPath("ffmpeg") || !programOnPath("ffprobe")) {
        error = "--video needs ffmpeg and ffprobe, which are not installed (Debian package ffmpeg)";
        return false;
    }
    // Made here, the folder proves the video's folder takes files.
    video.workFolder = makeWorkFolder(video.path, error);
    if (video.workFolder.empty()) return false;
    video.picturePath = (std::filesystem::path(video.workFolder) / "picture.mkv").string();
    video.heldPicture.assign(kDisplayBytes, 0);
    video.encoder = startEncoder(video);
    if (video.encoder.pid <= 0) {
        error = "ffmpeg did not start";
        discardVideo(video);
        return false;
    }
    return true;
}

bool videoFrame(CaptureVideo& video, const DemoFrame& frame, std::string& error) {
    const std::uint64_t refresh = frame.timeUnits / kUnitsPerRetrace;
    if (!emitHeldPicture(video, refresh, error)) return false;
    std::memcpy(video.heldPicture.data(), frame.displayBytes, kDisplayBytes);
    video.heldFromRefresh = refresh;
    video.heldVideoFrameMade = false;
    return true;
}

bool finishVideo(CaptureVideo& video, const std::string& wavPath, std::string& error) {
    // The last picture stays up to the end of the soundtrack.
    if (!emitHeldPicture(video,
                         std::max(video.heldFromRefresh + 1,
                                  (headlessNowUnits() + kUnitsPerRetrace - 1) / kUnitsPerRetrace),
                         error))
        return false;
    if (finishProgram(video.encoder, kEncoderFinishMs) != 0) {
        error = video.encoder.stalled ? "ffmpeg did not finish encoding " + video.path + " in " +
                                            std::to_string(kEncoderFinishMs / 1000) + " s"
                                      : "ffmpeg could not encode the frames of " + video.path;
        return false;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(video.picturePath, ec)) {
        error = "ffmpeg wrote no video for " + video.path;
        return false;
    }
    const std::string muxed = (std::filesystem::path(video.workFolder) /
                               ("video" + std::filesystem::path(video.path).extension().string()))
                                  .string();
    std::vector<std::string> args = {
        "ffmpeg", "-nostdin", "-y",   "-loglevel", "error", "-i",  video.picturePath, "-i", wavPath,
        "-c:v",   "copy",     "-c:a", "aac",       "-b:a",  "192k"};
    // In an MP4 or MOV file the index comes first, for playing while it downloads.
    if (video.format != "matroska") args.insert(args.end(), {"-movflags", "+faststart"});
    args.insert(args.end(), {"-f", video.format, muxed});
    SpawnedProcess mux = spawnProgram(args, false);
    if (finishProgram(mux, kEncoderFinishMs) != 0) {
        error = "ffmpeg could not add the soundtrack to " + video.path;
        return false;
    }
    const long long frames = framesIn(muxed);
    if (frames != static_cast<long long>(video.framesSent)) {
        error = frames < 0 ? "ffmpeg wrote no video for " + video.path
                           : "ffmpeg wrote " + std::to_string(frames) + " frames of the " +
                                 std::to_string(video.framesSent) + " to " + video.path;
        return false;
    }
    const std::string problem = outputNameProblem(video.path);
    if (problem.empty()) std::filesystem::rename(muxed, video.path, ec);
    if (!problem.empty() || ec) {
        error = "cannot write " + video.path + ": " + (problem.empty() ? ec.message() : problem);
        return false;
    }
    std::filesystem::remove_all(video.workFolder, ec);
    video.workFolder.clear();
    return true;
}

void discardVideo(CaptureVideo& video) {
    endProgram(video.encoder);
    std::error_code ec;
    if (!video.workFolder.empty()) std::filesystem::remove_all(video.workFolder, ec);
    video.workFolder.clear();
}
