// The notice about flashing under a private X server: in the window, what
// it shows and which keys answer it (in this process); then the real
// program's start paths: a first start without a terminal asks before the
// first frame of the intro and keeps the answer, a second start or one with
// --calm or --exact does not ask, and the run is the variant chosen.
#include "sequence/calm_notice.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "build_paths.h"
#include "live_keys.h"
#include "live_program.h"
#include "platform/display.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/live.h"
#include "platform/picture_fit.h"
#include "platform/platform_run.h"
#include "test_support.h"
#include "xvfb_server.h"
#include "xwd_screenshot.h"

namespace {

using namespace std::chrono_literals;

// The share of the notice's picture the window shows wrongly: its full
// strokes must be lit and its empty surroundings dark.
double noticeMismatch(const LiveWindowPicture& window) {
    const std::vector<Pixel565> notice = calmNoticeFrame();
    const PictureRect fit = fitPicture43(window.width, window.height);
    int checked = 0, wrong = 0;
    for (int y = 1; y < 199; ++y)
        for (int x = 1; x < 319; ++x) {
            bool allDark = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    allDark =
                        allDark && notice[static_cast<std::size_t>((y + dy) * 320 + x + dx)] == 0;
            const Pixel565 p = notice[static_cast<std::size_t>(y * 320 + x)];
            const bool full = ((p >> 5) & 63) >= 56;
            if (!allDark && !full) continue;
            const int wx = fit.x + (2 * x + 1) * fit.width / 640;
            const int wy = fit.y + (2 * y + 1) * fit.height / 400;
            const unsigned green =
                (window.argb[static_cast<std::size_t>(wy * window.width + wx)] >> 8) & 0xFF;
            ++checked;
            wrong += full ? green < 0x80 : green > 0x20;
        }
    return checked > 0 ? static_cast<double>(wrong) / checked : 1.0;
}

class NoticeInTheWindow : public ::testing::Test {
   protected:
    void SetUp() override {
        unsetenv("WAYLAND_DISPLAY");
        if (!server_.start()) GTEST_SKIP() << "no X server for the notice: " << server_.error();
    }
    void TearDown() override { server_.stop(); }
    XvfbServer server_;
};

TEST_F(NoticeInTheWindow, ShowsTheNoticeAndTakesCForCalmAnyOtherKeyForAsMade) {
    struct Case {
        std::vector<SDL_Keycode> keys;  // pressed once the notice shows
        std::uint64_t waitMs;
        std::optional<bool> answer;
    };
    const Case cases[] = {
        {{SDLK_c}, 20000, true},
        {{SDLK_x}, 20000, false},
        {{SDLK_RETURN}, 20000, false},
        {{SDLK_ESCAPE, SDLK_c}, 20000, false},  // the first key answers
        {{}, 300, std::nullopt},                // no answer in time
        {{SDLK_LSHIFT}, 600, std::nullopt},     // a modifier alone is no answer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.empty() ? std::string("no key") : SDL_GetKeyName(c.keys[0]));
        std::optional<bool> answer = !c.answer.value_or(true);
        double mismatch = 1.0;
        std::string shownSize = "no picture";
        int keyAfterwards = -1;
        runOnHostThread([&] {
            std::thread viewer([&] {
                // Looks until the notice shows (or gives up), then answers.
                const auto until = std::chrono::steady_clock::now() + 8s;
                while (mismatch > 0.01 && std::chrono::steady_clock::now() < until) {
                    LiveWindowPicture picture;
                    if (liveReadWindow(picture)) {
                        mismatch = noticeMismatch(picture);
                        shownSize =
                            std::to_string(picture.width) + " x " + std::to_string(picture.height);
                    }
                    if (mismatch > 0.01) std::this_thread::sleep_for(20ms);
                }
                for (SDL_Keycode key : c.keys) pushKey(key);
            });
            answer = showCalmNotice(DisplayOptions{}, c.waitMs);
            viewer.join();
            beginPlatformRun(PlatformRun{});  // as the run that follows begins
            keyAfterwards = keyPressed();
            setVideoMode(kVideoModeText);
            return 0;
        });
        EXPECT_LE(mismatch, 0.01) << "the window shows the notice (" << shownSize << ")";
        EXPECT_EQ(c.answer, answer);
        EXPECT_EQ(0, keyAfterwards) << "the notice's key does not reach the run";
    }
}

// The real program, as a desktop launcher starts it: no terminal, no sound
// output, its settings in a folder of the test's own.
class ProgramStart : public TempFolderTest {
   protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        if (!server_.start("800x600x24", true))
            GTEST_SKIP() << "no X server for the program: " << server_.error();
        const std::string missing = windowToolsMissing(folder);
        if (!missing.empty()) GTEST_SKIP() << missing;
        copyDataFiles(buildPaths::dataDir, folder);
    }
    void TearDown() override {
        stop();
        server_.stop();
        TempFolderTest::TearDown();
    }

    // Starts the program and waits for its window.
    void start(const std::vector<std::string>& arguments, const std::string& waitMs = "") {
        stop();
        std::vector<std::string> environment;
        if (!waitMs.empty()) environment.push_back("VORNITCH_NOTICE_WAIT_MS=" + waitMs);
        child_ = startWithoutTerminal(buildPaths::program, arguments, folder, environment);
        ASSERT_TRUE(waitForWindow(child_, folder)) << "no window: " << slurp(path("err.txt"));
    }
    // Ctrl+C: the program ends by its shutdown.
    void stop() {
        if (child_ <= 0) return;
        int status = 0;
        if (waitpid(child_, &status, WNOHANG) == child_) {
            child_ = -1;
            return;
        }
        kill(child_, SIGINT);
        for (int i = 0; i < 100 && waitpid(child_, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(50ms);
        if (waitpid(child_, &status, WNOHANG) == 0) {
            kill(child_, SIGKILL);
            waitpid(child_, &status, 0);
            ADD_FAILURE() << "Ctrl+C did not end the program";
        }
        child_ = -1;
    }
    void press(const char* key) const {
        runTool(std::string("xdotool search --name '^Vornitch$' windowfocus --sync key ") + key,
                folder);
    }

    // Lit bytes of the screen: the notice's text has many more than the
    // intro's small picture, a black window none.
    static constexpr std::size_t kNoticeLit = 20000;
    static constexpr std::size_t kSomethingShown = 2000;

    // The notice stands still and is lit; the intro's frames change with
    // every one. Pictures are taken until two in a row, both lit, tell which
    // shows: the same picture twice, the notice's many lit bytes, is the
    // notice; two different ones are the intro. (The window is black until
    // the first picture comes, and between the notice and the intro.)
    bool noticeShown() const {
        std::vector<std::uint8_t> last;
        bool notice = false;
        waitForScreen(folder, 15000ms, [&](const std::vector<std::uint8_t>& now) {
            const bool bothLit =
                litBytes(now) >= kSomethingShown && litBytes(last) >= kSomethingShown;
            notice = bothLit && now == last && litBytes(now) >= kNoticeLit;
            const bool intro = bothLit && now != last;
            last = now;
            return notice || intro;
        });
        return notice;
    }

    // Which variant the intro plays: the exact intro shows its picture at a
    // new random brightness every frame, the calm one lets it wander slowly.
    // Looked at a second into the intro (the calm brightness rises from 0
    // first), over pictures a few frames apart: how far the brightness
    // moves from one to the next, against its mean: about 0.67 for the
    // exact run's independent values (0.47 to 1.25 seen over 16 pictures),
    // under 0.2 for the calm run's (0.07 to 0.2 seen). It must be done well
    // within the intro: the main scene moves far less.
    bool introIsCalm() const {
        // The intro under way (lit and moving: not the still notice, nor the
        // black while the archive is read), then 24 more new pictures, so at
        // least as many frames, for the calm brightness to rise from 0 (an
        // eighth of the way a frame: within 4 % after 24). A loaded machine
        // may take seconds to get there (the sanitizer build's start beside
        // other builds): up to 15 s.
        std::vector<std::uint8_t> last = screenshot(folder);
        int newPictures = 0;
        waitForScreen(folder, 15000ms, [&](const std::vector<std::uint8_t>& now) {
            if (litBytes(now) >= kSomethingShown && now != last) ++newPictures;
            last = now;
            return newPictures > 24;
        });
        std::vector<double> brightness;
        // 24 pictures with 12 changes between them, within 6 s at the most
        // (the intro lasts 11.5 s): a loaded machine's window shows fewer
        // frames, so it takes more pictures to see as many.
        const auto until = std::chrono::steady_clock::now() + 6000ms;
        int seenChanges = 0;
        while ((brightness.size() < 24 || seenChanges < 12) &&
               std::chrono::steady_clock::now() < until) {
            double sum = 0;
            for (std::uint8_t b : screenshot(folder)) sum += b;
            if (!brightness.empty() && sum != brightness.back()) ++seenChanges;
            brightness.push_back(sum);
            std::this_thread::sleep_for(20ms);
        }
        // A loaded machine's window may show the same frame to two pictures
        // in a row: only the moves between different frames count.
        double moves = 0, total = brightness[0];
        int changes = 0;
        for (std::size_t i = 1; i < brightness.size(); ++i) {
            total += brightness[i];
            if (brightness[i] == brightness[i - 1]) continue;
            moves += std::abs(brightness[i] - brightness[i - 1]);
            ++changes;
        }
        if (changes < 6) ADD_FAILURE() << "the intro hardly moved: " << slurp(path("err.txt"));
        const double relative =
            (moves / std::max(changes, 1)) / (total / static_cast<double>(brightness.size()));
        return relative < 0.3;
    }

    std::string remembered() const { return slurp(path("config/vornitch/sound.conf")); }

    XvfbServer server_;
    pid_t child_ = -1;
};

TEST_F(ProgramStart, TheFirstStartAsksBeforeTheIntroAndTheAnswerIsKept) {
    struct Case {
        const char* key;
        bool calm;
        const char* line;
    };
    for (const Case& c : {Case{"c", true, "calm=yes\n"}, Case{"x", false, "calm=no\n"}}) {
        SCOPED_TRACE(c.key);
        std::filesystem::remove_all(folder / "config");
        ASSERT_NO_FATAL_FAILURE(start({}));
        ASSERT_TRUE(noticeShown()) << "the notice before the intro";
        EXPECT_TRUE(noticeShown()) << "still waiting";
        press(c.key);
        EXPECT_EQ(c.calm, introIsCalm());
        EXPECT_NE(std::string::npos, remembered().find(c.line)) << remembered();

        ASSERT_NO_FATAL_FAILURE(start({}));
        EXPECT_FALSE(noticeShown()) << "asked once only";
        EXPECT_EQ(c.calm, introIsCalm()) << "as remembered";
    }
    stop();
    EXPECT_NE(std::string::npos, slurp(path("out.txt")).find("4hour production"))
        << "a whole shutdown";
}

TEST_F(ProgramStart, NoAnswerGoesOnAsMadeAndAsksAgainNextTime) {
    ASSERT_NO_FATAL_FAILURE(start({}, "1500"));
    ASSERT_TRUE(noticeShown());
    EXPECT_FALSE(introIsCalm());
    EXPECT_EQ("", remembered()) << "nothing was answered";
    ASSERT_NO_FATAL_FAILURE(start({}, "1500"));
    EXPECT_TRUE(noticeShown());
}

TEST_F(ProgramStart, CalmOrExactOnTheCommandLineStartsWithoutTheNotice) {
    for (const bool calm : {true, false}) {
        ASSERT_NO_FATAL_FAILURE(start({calm ? "--calm" : "--exact"}));
        EXPECT_FALSE(noticeShown());
        EXPECT_EQ(calm, introIsCalm());
    }
    EXPECT_EQ("", remembered()) << "a launch script's choice is its own";
}

}  // namespace
