#include "media/screenshots.h"

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "media/partial_file.h"
#include "media/png_io.h"
#include "platform/console.h"
#include "platform/display_memory.h"
#include "platform/paths.h"
#include "platform/utf8_path.h"

namespace {

// Frames waiting at most: a held-down or hammered key cannot pile up memory.
constexpr std::size_t kMostWaiting = 8;
// Screenshots one second can take before its names run out.
constexpr int kMostInOneSecond = 999;

struct Shot {
    std::vector<std::uint16_t> pixels;  // 320 x 200 5:6:5
    std::time_t takenAt = 0;
};

std::tm localTimeOf(std::time_t time) {
    // std::localtime's result is shared by every caller; this is the only one.
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    const std::tm* local = std::localtime(&time);
    return local != nullptr ? *local : std::tm{};
}

std::string folderFor(const ScreenshotSetup& setup) {
    std::string folder = setup.folder ? setup.folder() : userPicturesFolder();
    if (folder.empty()) {
        std::error_code ec;
        folder = utf8FromPath(std::filesystem::current_path(ec));
    }
    return folder;
}

// Saves `shot` and returns its line.
std::string save(const ScreenshotSetup& setup, const Shot& shot) {
    const std::string failed = programLine(setup.programName, "screenshot not saved: ");
    std::vector<std::uint8_t> png;
    if (!encodePng(shapedFrame(shot.pixels.data(), screenshotShape()), PngSpeed::Compact, png))
        return failed + "out of memory";
    const std::filesystem::path folder = pathFromUtf8(folderFor(setup));
    const std::tm local = localTimeOf(shot.takenAt);
    for (int number = 1; number <= kMostInOneSecond; ++number) {
        const std::string path = utf8FromPath(folder / screenshotFileName(local, number));
        std::string error;
        switch (writeWholeNewFile(path, png.data(), png.size(), error)) {
            case WholeNewFile::Written:
                return programLine(setup.programName, "screenshot saved as " + path);
            case WholeNewFile::Failed:
                return failed + error;
            case WholeNewFile::NameTaken:
                break;
        }
    }
    return failed + "every name for this second in " + utf8FromPath(folder) + " is taken";
}

}  // namespace

struct Screenshots {
    ScreenshotSetup setup;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Shot> waiting;
    bool ending = false;
    std::thread worker;
};

namespace {

void report(const ScreenshotSetup& setup, const std::string& line) {
    if (setup.report)
        setup.report(line);
    else
        writeText(stderr, line + "\n");
}

void saveUntilEnded(Screenshots& shots) {
    std::unique_lock<std::mutex> lock(shots.mutex);
    for (;;) {
        shots.wake.wait(lock, [&] { return shots.ending || !shots.waiting.empty(); });
        if (shots.waiting.empty()) return;
        const Shot shot = std::move(shots.waiting.front());
        lock.unlock();
        std::string line;
        try {
            line = save(shots.setup, shot);
        } catch (const std::bad_alloc&) {
            line = programLine(shots.setup.programName, "screenshot not saved: out of memory");
        }
        report(shots.setup, line);
        lock.lock();
        shots.waiting.pop_front();
    }
}

}  // namespace

void finishScreenshots(Screenshots& shots) {
    {
        std::lock_guard<std::mutex> lock(shots.mutex);
        shots.ending = true;
    }
    shots.wake.notify_all();
    if (shots.worker.joinable()) shots.worker.join();
}

void ScreenshotsEnd::operator()(Screenshots* shots) const {
    finishScreenshots(*shots);
    delete shots;
}

ScreenshotsHandle startScreenshots(ScreenshotSetup setup) {
    ScreenshotsHandle shots(new Screenshots);
    shots->setup = std::move(setup);
    shots->worker = std::thread(saveUntilEnded, std::ref(*shots));
    return shots;
}

void queueScreenshot(Screenshots& shots, const std::uint8_t* displayBytes, std::time_t takenAt) {
    Shot shot;
    shot.pixels.resize(kDisplayBytes / 2);
    std::memcpy(shot.pixels.data(), displayBytes, kDisplayBytes);
    shot.takenAt = takenAt;
    {
        std::lock_guard<std::mutex> lock(shots.mutex);
        if (shots.ending) return;
        if (shots.waiting.size() < kMostWaiting) {
            shots.waiting.push_back(std::move(shot));
            shots.wake.notify_all();
            return;
        }
    }
    report(shots.setup,
           programLine(shots.setup.programName,
                       "screenshot not saved: the ones before it are still being saved"));
}

FrameShape screenshotShape() {
    return windowShape(kScreenshotScale, DisplayScaling::Sharp);
}

std::string screenshotFileName(const std::tm& localTime, int number) {
    char name[64];
    std::snprintf(name, sizeof name, "vornitch-%04d-%02d-%02d-%02d-%02d-%02d",
                  localTime.tm_year + 1900, localTime.tm_mon + 1, localTime.tm_mday,
                  localTime.tm_hour, localTime.tm_min, localTime.tm_sec);
    return std::string(name) + (number > 1 ? "-" + std::to_string(number) : "") + ".png";
}
