// Screenshots: the frame at the window's shape in a PNG named by the time,
// never over anything already there, whole or not at all, and one line each.
#include "media/screenshots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "media/png_io.h"
#include "media/screenshot_name.h"
#include "platform/display_memory.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// Saves frames of seeded noise through the screenshot worker and checks the files and the report
// lines it leaves. A test starts a handle, queues frames with a fixed local time, and lets the
// handle go out of scope, which waits for the queued work; only then does it read the folder and
// lines_. Reports can arrive on the worker's thread or the queueing one, so they are collected
// under linesMutex_. The same seed gives the same frame, so a saved picture can be compared with
// one shaped afresh from its source.
std::vector<std::uint16_t> randomFrame(unsigned seed) {
    std::mt19937 random(seed);
    // Two bytes make one pixel, so the buffer holds exactly kDisplayBytes bytes.
    std::vector<std::uint16_t> pixels(kDisplayBytes / 2);
    for (std::uint16_t& p : pixels) p = static_cast<std::uint16_t>(random());
    return pixels;
}

// A view, not a copy: the pointer holds only while the vector lives and keeps its storage.
const std::uint8_t* bytesOf(const std::vector<std::uint16_t>& pixels) {
    return reinterpret_cast<const std::uint8_t*>(pixels.data());
}

// A sorted set, because a directory is listed in no particular order. Subfolders are named but not
// entered.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// 2026-12-25 13:45:07, local time.
std::time_t christmasAfternoon() {
    // Going through mktime in local time makes the expected file name the same in any time zone.
    // The variable cannot be const, since mktime adjusts the fields it is given.
    std::tm local = localTimeFromFields(2026, 12, 25, 13, 45, 7);
    return std::mktime(&local);
}

// Gives each test a temporary folder of its own and a list of the lines reported. The report
// callback points back into the fixture, so a handle must end before the fixture does.
class ScreenshotFolder : public ::testing::Test {
   protected:
    void SetUp() override {
        dir_ = makeTempDir();
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Screenshots into `folder`, their lines kept.
    ScreenshotsHandle start(const fs::path& folder) {
        ScreenshotSetup setup;
        // Captured by value, since the callback is called after start has returned.
        setup.folder = [folder] { return folder.string(); };
        setup.report = [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(linesMutex_);
            lines_.push_back(line);
        };
        return startScreenshots(setup);
    }
    fs::path dir_;
    std::mutex linesMutex_;
    std::vector<std::string> lines_;
};

// Number 1 adds nothing to the name, and from 2 on it follows the seconds. Date and time fields
// are padded to two digits, as in 01-02-03-04-05, but the number is not.
TEST(ScreenshotName, IsTheDateAndTimeThenTheNumberInThatSecond) {
    struct Case {
        int year, month, day, hour, minute, second, number;
        const char* name;
    };
    const Case cases[] = {
        {2026, 12, 25, 13, 45, 7, 1, "vornitch-2026-12-25-13-45-07.png"},
        {2026, 12, 25, 13, 45, 7, 2, "vornitch-2026-12-25-13-45-07-2.png"},
        {2001, 1, 2, 3, 4, 5, 12, "vornitch-2001-01-02-03-04-05-12.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.name, screenshotFileName(localTimeFromFields(c.year, c.month, c.day, c.hour,
                                                                 c.minute, c.second),
                                             c.number));
}

// Three in one second, and the second name already taken by something
// that is left as it is: a file, a folder, a link to nowhere (which a
// write through it would have made).
TEST_F(ScreenshotFolder, SavesEachFrameAtTheWindowsShapeUnderANameOfItsOwn) {
    // All three frames get this one time, so they compete for the same base name.
    const std::time_t at = christmasAfternoon();
    const std::string base = "vornitch-2026-12-25-13-45-07";
    std::vector<std::string> occupants = {"file", "folder"};
#ifndef _WIN32
    occupants.push_back("dangling link");
#endif
    for (const std::string& occupant : occupants) {
        SCOPED_TRACE("the second name taken by a " + occupant);
        // Clears away the previous occupant and its screenshots, so each round starts from an
        // empty folder.
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        lines_.clear();
        const fs::path taken = dir_ / (base + "-2.png");
        if (occupant == "file") writeFile(taken, {'k', 'e', 'e', 'p'});
        if (occupant == "folder") fs::create_directory(taken);
#ifndef _WIN32
        if (occupant == "dangling link") fs::create_symlink(dir_ / "nowhere.png", taken);
#endif
        const std::vector<std::vector<std::uint16_t>> frames = {randomFrame(1), randomFrame(2),
                                                                randomFrame(3)};
        {
            ScreenshotsHandle shots = start(dir_);
            for (const auto& frame : frames) queueScreenshot(*shots, bytesOf(frame), at);
        }  // waits for all three
        // Number 1 is free, 2 is taken, so the second and third frames move on to 3 and 4.
        const std::vector<std::string> names = {base + ".png", base + "-3.png", base + "-4.png"};
        std::set<std::string> expected(names.begin(), names.end());
        // The occupant must still be listed. For the link, a nowhere.png in the folder would show
        // that something was written through it.
        expected.insert(taken.filename().string());
        EXPECT_EQ(expected, namesIn(dir_)) << "nothing else, no partial file";
        if (occupant == "file") {
            EXPECT_EQ("keep", slurp(taken.string()));
        }
        // Fatal, because the loop below indexes lines_ by the frame's number.
        ASSERT_EQ(3u, lines_.size());
        // One index serves names, lines and frames alike, so this also checks that screenshots are
        // saved and reported in the order queued.
        for (std::size_t i = 0; i < names.size(); ++i) {
            const fs::path path = dir_ / names[i];
            EXPECT_EQ("vornitch: screenshot saved as " + path.string(), lines_[i]);
            RgbImage saved;
            std::string error;
            ASSERT_TRUE(readPng(path.string(), saved, error, 1u << 24)) << error;
            EXPECT_EQ(1280, saved.width);
            EXPECT_EQ(960, saved.height);
            const RgbImage shown =
                shapedFrame(frames[i].data(), FrameShape{1280, 960, DisplayScaling::Sharp});
            EXPECT_TRUE(shown.rgb == saved.rgb) << names[i] << ": the capture's --scale 4 pixels";
        }
    }
}

// Two ways to fail: a folder that does not exist and a plain file where the folder should be.
TEST_F(ScreenshotFolder, AFolderItCannotWriteToIsOneLineAndNoFile) {
    writeFile(dir_ / "a-file", {});
    for (const fs::path& folder : {dir_ / "missing", dir_ / "a-file"}) {
        SCOPED_TRACE(folder.string());
        lines_.clear();
        {
            ScreenshotsHandle shots = start(folder);
            const std::vector<std::uint16_t> frame = randomFrame(4);
            queueScreenshot(*shots, bytesOf(frame), christmasAfternoon());
        }
        ASSERT_EQ(1u, lines_.size());
        const std::string& line = lines_[0];
        // Position 0 means the line starts with this text. The reason after the last colon is left
        // open.
        EXPECT_EQ(0u, line.find("vornitch: screenshot not saved: cannot create " +
                                (folder / "vornitch-2026-12-25-13-45-07.png").string() + ": "))
            << line;
        EXPECT_EQ(std::string::npos, line.find(".partial")) << line;
        EXPECT_EQ(std::string::npos, line.find('\n')) << line;
    }
    // The missing folder must not have been created either.
    EXPECT_EQ(std::set<std::string>{"a-file"}, namesIn(dir_));
}

// A hammered key while the disk is slow: a few wait, the rest are refused
// at once, each saying so, and the window's thread never waits.
TEST_F(ScreenshotFolder, OnlyAFewWaitWhileOneIsBeingSaved) {
    std::mutex mutex;
    std::condition_variable wake;
    // Guarded by mutex and never set back, so once it is true later calls of the folder callback
    // pass without waiting.
    bool release = false;
    // Lets the report callback tell a refusal made inside queueScreenshot from a line the worker
    // sends later.
    const std::thread::id queueing = std::this_thread::get_id();
    ScreenshotSetup setup;
    setup.folder = [&] {
        // The worker, on its first screenshot, waits here for the test.
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait(lock, [&] { return release; });
        return dir_.string();
    };
    setup.report = [&](const std::string& line) {
        std::lock_guard<std::mutex> lock(linesMutex_);
        lines_.push_back(line + (std::this_thread::get_id() == queueing ? " (at once)" : ""));
    };
    const std::vector<std::uint16_t> frame = randomFrame(5);
    {
        ScreenshotsHandle shots = startScreenshots(setup);
        // The worker is held until release is set below, so this loop can finish only if queueing
        // never waits for a save; otherwise the test would hang.
        for (int i = 0; i < 20; ++i) queueScreenshot(*shots, bytesOf(frame), christmasAfternoon());
        {
            // Set under the lock, so the worker cannot miss the wake-up between testing release
            // and going to sleep.
            std::lock_guard<std::mutex> lock(mutex);
            release = true;
        }
        // Must come before the scope ends, because the handle's end waits for a worker that is
        // itself waiting for this.
        wake.notify_all();
    }
    // The whole line is compared, suffix included, so a refusal reported from the worker's thread
    // would not count.
    const auto refused = std::count_if(lines_.begin(), lines_.end(), [](const std::string& l) {
        return l ==
               "vornitch: screenshot not saved: the ones before it are still being saved "
               "(at once)";
    });
    const std::size_t saved = namesIn(dir_).size();
    EXPECT_EQ(20u, lines_.size());
    // Each of the 20 requests ends as a file or a refusal: with 5 files there must be 15 refusals.
    EXPECT_EQ(20u, saved + static_cast<std::size_t>(refused));
    // The bounds leave the queue's exact length open: some must wait beside the one being saved,
    // yet at least half are refused.
    EXPECT_GE(saved, 2u);
    EXPECT_LE(saved, 10u);
}

}  // namespace
