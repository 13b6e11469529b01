/*
 * Turns a run's presented pictures into a video that takes its name once it has been checked.
 * openVideo makes the work folder and starts the encoder; videoFrame then runs one present behind,
 * queueing the held picture for the refreshes it covered before it stores the new one. finishVideo
 * queues the last picture, waits for the encoder, adds the soundtrack in a second ffmpeg run,
 * compares the frame count with the timeline's and moves the result into place. CaptureVideo
 * carries the state between these calls; after a failed videoFrame or finishVideo the work folder
 * stays until discardVideo removes it.
 */
#include "programs/capture/capture_video.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "media/partial_file.h"
#include "media/video_rate.h"
#include "platform/cpu_cores.h"
#include "platform/display_memory.h"
#include "platform/headless.h"
#include "platform/new_file.h"
#include "platform/retrace_clock.h"
#include "platform/spawn.h"
#include "platform/utf8_path.h"

namespace {

// A folder of our own beside `path`, made new (never an existing one, nor
// one a link names); empty with `error` when none can be made.
std::string makeWorkFolder(const std::string& path, std::string& error) {
    std::random_device random;
    std::error_code ec;
    for (int attempt = 0; attempt < 20; ++attempt) {
        char suffix[24];
        // The suffix takes 9 characters for ".partial-", 8 hex digits and the ending null, 18 of
        // the 24 bytes.
        std::snprintf(suffix, sizeof suffix, ".partial-%08x", random());
        const std::string folder = path + suffix;
        // create_directory returns false without an error when the folder exists already, so a
        // folder found there is not taken for ours. A taken name leads to another random suffix;
        // an error other than file_exists ends the tries, since a new name would not help.
        if (std::filesystem::create_directory(pathFromUtf8(folder), ec)) return folder;
        if (ec && ec != std::errc::file_exists) break;
    }
    error = "cannot create " + path + ": " + (ec ? ec.message() : "no free temporary name");
    return "";
}

// Words the failure of an encoder that stopped early. finishVideoEncoder returns its stored status
// when the encoder was finished before, so finishVideo can come here after its own call. A
// negative status is no exit status and is left out of the text.
std::string encoderEnd(const CaptureVideo& video) {
    if (videoEncoderStalled(*video.encoder))
        return "ffmpeg, encoding " + video.path +
               ", stopped taking frames and was ended; no video is written";
    const int status = finishVideoEncoder(*video.encoder);
    return "ffmpeg, encoding " + video.path + ", ended before the last frame" +
           (status >= 0 ? " (exit status " + std::to_string(status) + ")" : std::string()) +
           "; no video is written";
}

// `copies` video frames of the held picture (none, when the next present
// comes in the same refresh).
bool emitHeldPicture(CaptureVideo& video, std::uint64_t copies, std::string& error) {
    // With 0 copies nothing is queued, yet the result still tells whether the encoder has failed.
    if (!queueVideoPicture(*video.encoder,
                           reinterpret_cast<const std::uint16_t*>(video.heldPicture.data()),
                           copies)) {
        error = encoderEnd(video);
        return false;
    }
    return true;
}

// How many frames the video stream of `path` holds, as ffprobe counts them;
// -1 when it cannot be read.
long long framesIn(const std::string& path) {
    std::string text;
    // Packets are counted, which spares decoding the video; the caller takes one packet for one
    // frame.
    if (!programOutput({"ffprobe", "-v", "error", "-select_streams", "v:0", "-count_packets",
                        "-show_entries", "stream=nb_read_packets", "-of", "csv=p=0", path},
                       text, kEncoderFinishMs))
        return -1;
    char* end = nullptr;
    const long long frames = std::strtoll(text.c_str(), &end, 10);
    // strtoll leaves `end` at the start when it finds no number, so empty output gives -1 and not
    // 0 frames; "1200" and a newline give 1200.
    return end != text.c_str() ? frames : -1;
}

}  // namespace

bool openVideo(CaptureVideo& video, const ProgramOptions& options, FrameShape shape,
               std::string& error) {
    video.path = options.videoFile;
    video.replace = options.force;
    video.format = VideoFormat{shape, options.videoRate, options.lossless};
    const std::string problem = outputNameProblem(video.path);
    if (!problem.empty()) {
        error = "cannot write " + video.path + ": " + problem;
        return false;
    }
    // ffprobe is first used after the last frame, so it is looked for here, before a whole run is
    // spent on a video that could not be checked.
    if (!programFound("ffprobe")) {
        error = "--video needs ffprobe, which was not found: " + whereToPutProgram("ffprobe");
        return false;
    }
    // Made here, the folder proves the video's folder takes files.
    video.workFolder = makeWorkFolder(video.path, error);
    if (video.workFolder.empty()) return false;
    video.picturePath = utf8FromPath(pathFromUtf8(video.workFolder) / "picture.mkv");
    // Zeroed 5:6:5 pixels are black: that is what video frames due before the first present show.
    video.heldPicture.assign(kDisplayBytes, 0);
    video.encoder = startVideoEncoder(usableCpuCores(), video.format, video.picturePath);
    if (!video.encoder) {
        error = "ffmpeg did not start";
        discardVideo(video);
        return false;
    }
    return true;
}

bool videoFrame(CaptureVideo& video, const DemoFrame& frame, std::string& error) {
    if (videoEncoderFailed(*video.encoder)) {
        error = encoderEnd(video);
        return false;
    }
    // The old picture must go out before the copy below replaces it, or each picture would appear
    // one present early. If 3 frames are due, it is queued as 3 copies; if none is, it is
    // overwritten without being seen.
    if (!emitHeldPicture(
            video, videoFramesBeforePresent(video.timeline, frame.timeUnits, video.format.rate),
            error))
        return false;
    std::memcpy(video.heldPicture.data(), frame.displayBytes, kDisplayBytes);
    return true;
}

bool finishVideo(CaptureVideo& video, const std::string& wavPath, std::string& error) {
    // The last picture stays up to the end of the soundtrack.
    if (!emitHeldPicture(
            video, videoFramesAtEnd(video.timeline, headlessNowUnits(), video.format.rate), error))
        return false;
    const int status = finishVideoEncoder(*video.encoder);
    // Asked again after the finish, because frames still queued until then can fail while they are
    // fed.
    if (videoEncoderFailed(*video.encoder)) {
        error = encoderEnd(video);
        return false;
    }
    if (status != 0) {
        // ffmpeg took the frames but ended badly: either the wait of 300000 ms, told as 300 s, ran
        // out, or the encode itself failed.
        error = videoEncoderStalled(*video.encoder)
                    ? "ffmpeg did not finish encoding " + video.path + " in " +
                          std::to_string(kEncoderFinishMs / 1000) + " s"
                    : "ffmpeg could not encode the frames of " + video.path;
        return false;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(pathFromUtf8(video.picturePath), ec)) {
        error = "ffmpeg wrote no video for " + video.path;
        return false;
    }
    // The same ending as the video's, from which ffmpeg takes the container.
    const std::string muxed =
        utf8FromPath(pathFromUtf8(video.workFolder) /
                     pathFromUtf8("video" + utf8FromPath(pathFromUtf8(video.path).extension())));
    // The pictures are copied as encoded, so this step costs them no quality; only the sound is
    // encoded here. -nostdin keeps ffmpeg from reading the terminal.
    std::vector<std::string> args = {"ffmpeg", "-nostdin",        "-y", "-loglevel", "error",
                                     "-i",     video.picturePath, "-i", wavPath,     "-c:v",
                                     "copy"};
    for (const std::string& arg : soundtrackCodec(video.format.lossless)) args.push_back(arg);
    args.insert(args.end(), {"-movflags", "+faststart", muxed});
    SpawnedProcess mux = spawnProgram(args, false);
    if (finishProgram(mux, kEncoderFinishMs) != 0) {
        error = "ffmpeg could not add the soundtrack to " + video.path;
        return false;
    }
    // What ffprobe counts is what takes the name: a file of ffmpeg's making,
    // not a link or another file put in its place.
    const FileIdentity made = identityOfName(muxed);
    if (!outputNameProblem(muxed).empty() || !made.known) {
        error = "ffmpeg wrote no video for " + video.path;
        return false;
    }
    const long long frames = framesIn(muxed);
    // A count of -1 differs from framesSent too, so an unreadable file is refused here like a
    // short one: with 700 frames sent, 699 is a failure.
    if (frames != static_cast<long long>(video.timeline.framesSent)) {
        error = frames < 0 ? "ffmpeg wrote no video for " + video.path
                           : "ffmpeg wrote " + std::to_string(frames) + " frames of the " +
                                 std::to_string(video.timeline.framesSent) + " to " + video.path;
        return false;
    }
    if (!moveIntoPlace(muxed, video.path, made, video.replace, error)) return false;
    std::filesystem::remove_all(pathFromUtf8(video.workFolder), ec);
    // With the name cleared, a later discardVideo has no folder to remove.
    video.workFolder.clear();
    return true;
}

void discardVideo(CaptureVideo& video) {
    // The encoder ends before the folder goes, so that ffmpeg is not writing into it during the
    // removal. An encoder already finished is left as it is.
    if (video.encoder) endVideoEncoder(*video.encoder);
    std::error_code ec;
    if (!video.workFolder.empty()) std::filesystem::remove_all(pathFromUtf8(video.workFolder), ec);
    video.workFolder.clear();
}
