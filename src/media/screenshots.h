// screenshots.h - the live program's screenshots: the frame on screen saved
// as a PNG at the window's 4:3 shape (1280 x 960, sharp scaling: the pixels
// `vornitch-capture --scale 4 --scaling sharp` writes for that frame), named
// with the time it was taken, into the user's pictures folder. They are
// scaled, encoded and written on a thread of their own, one after another,
// so neither the window nor the presentation waits for them.
//
// Usage:
//     ScreenshotsHandle shots = startScreenshots(ScreenshotSetup{});
//     run.onScreenshotKey = [&](const std::uint8_t* bytes) {
//         queueScreenshot(*shots, bytes, std::time(nullptr));
//     };
//     ...
//     finishScreenshots(*shots);  // waits for those still queued
//
// Each one says on one line where it went ("vornitch: screenshot saved as
// PATH") or why it could not be saved ("vornitch: screenshot not saved:
// cannot create PATH: reason").
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "media/frame_scale.h"
#include "platform/program_about.h"

struct ScreenshotSetup {
    std::string programName = kLiveProgramName;
    // The folder they go into, asked for each one; empty for the current folder.
    std::function<std::string()> folder;  // none: userPicturesFolder (platform/paths.h)
    // Where each one's line goes; none: standard error.
    std::function<void(const std::string& line)> report;
};

struct Screenshots;
// Ending Screenshots finishes them (finishScreenshots) first.
struct ScreenshotsEnd {
    void operator()(Screenshots* shots) const;
};
using ScreenshotsHandle = std::unique_ptr<Screenshots, ScreenshotsEnd>;

ScreenshotsHandle startScreenshots(ScreenshotSetup setup);

// Copies the 128000 bytes of display memory and returns at once; the PNG is
// named after `takenAt` (local time). While a few are still waiting, more
// are refused, each with its line.
void queueScreenshot(Screenshots& shots, const std::uint8_t* displayBytes, std::time_t takenAt);

// Waits for the ones queued and ends the thread; any queued later are
// dropped without a word (the program is ending).
void finishScreenshots(Screenshots& shots);

// The shape screenshots are saved at.
FrameShape screenshotShape();

// The name of the `number`th screenshot (from 1) taken in the second
// `localTime`: vornitch-2026-12-25-13-45-07.png, then ...-07-2.png.
std::string screenshotFileName(const std::tm& localTime, int number);
