/*
 * Turns a capture directory back into data: the log becomes a list of frames, and a frame's number
 * leads to its PNG and then to luminance values. The log is read first, the two filters pick
 * frames from it, and their numbers go to the PNG reader. Failures come back as false with a
 * message in `error`.
 */
#include "measure/capture_frames.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "graphics/frame_geometry.h"
#include "measure/luminance.h"
#include "platform/utf8_path.h"

bool readCaptureLog(const std::string& path, std::vector<LoggedFrame>& frames, std::string& error) {
    std::ifstream in(pathFromUtf8(path));
    std::string line;
    // Only the start of the header is compared, so further columns after the phase are accepted.
    if (!in || !std::getline(in, line) || line.rfind("frame\tms\tphase", 0) != 0) {
        error = path + ": not a capture log";
        return false;
    }
    // A wrong header leaves the caller's list alone; a bad line later leaves the frames before it
    // in the list.
    frames.clear();
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        LoggedFrame f;
        if (!(fields >> f.index >> f.ms >> f.phase)) {
            error = path + ": a line that is not a frame: " + line;
            return false;
        }
        frames.push_back(f);
    }
    return true;
}

std::vector<int> framesOfPhase(const std::vector<LoggedFrame>& frames, const std::string& phase) {
    std::vector<int> out;
    for (const LoggedFrame& f : frames)
        if (f.phase == phase) out.push_back(f.index);
    return out;
}

std::vector<LoggedFrame> shownFrames(const std::vector<LoggedFrame>& frames,
                                     const std::string& phase) {
    std::vector<LoggedFrame> out;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // The next entry of the whole log is compared, before the phase filter, so a frame of
        // another phase can hide this one. Times 100, 120, 120 keep the first and the third.
        if (i + 1 < frames.size() && frames[i + 1].ms <= frames[i].ms) continue;
        if (phase.empty() || frames[i].phase == phase) out.push_back(frames[i]);
    }
    return out;
}

bool readCapturedFrame(const std::string& dir, int index, RgbImage& image, std::string& error) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06d.png", index);
    if (!readPng(utf8FromPath(pathFromUtf8(dir) / name), image, error, kFramePixels)) return false;
    if (image.width != kFrameWidth || image.height != kFrameHeight) {
        error = std::string(name) + " is not a " + std::to_string(kFrameWidth) + " x " +
                std::to_string(kFrameHeight) + " frame";
        return false;
    }
    return true;
}

std::vector<double> luminanceOf(const RgbImage& image) {
    std::vector<double> out(static_cast<std::size_t>(image.width * image.height));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = relativeLuminance(image.rgb[3 * i], image.rgb[3 * i + 1], image.rgb[3 * i + 2]);
    return out;
}
