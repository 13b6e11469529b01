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

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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

void pushKey(SDL_Keycode key) {
    liveCallOnHostThread([key] {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        SDL_PushEvent(&event);
    });
}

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
        if (runTool("command -v xdotool && command -v xwd").status != 0)
            GTEST_SKIP() << "xdotool and xwd (Debian packages xdotool, x11-apps) are needed to "
                            "drive the window";
        copyDataFiles(VORNITCH_DATA_DIR);
    }
    void TearDown() override {
        stop();
        server_.stop();
        TempFolderTest::TearDown();
    }

    // Starts the program and waits for its window (its own, by its process
    // id).
    void start(const std::vector<std::string>& arguments, const std::string& waitMs = "") {
        stop();
        child_ = fork();
        if (child_ == 0) {
            if (freopen("out.txt", "w", stdout) == nullptr ||
                freopen("err.txt", "w", stderr) == nullptr ||
                freopen("/dev/null", "r", stdin) == nullptr)
                _exit(126);
            setenv("SDL_AUDIODRIVER", "none", 1);
            setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
            if (!waitMs.empty()) setenv("VORNITCH_NOTICE_WAIT_MS", waitMs.c_str(), 1);
            unsetenv("WAYLAND_DISPLAY");
            std::vector<char*> argv = {const_cast<char*>(VORNITCH_PROGRAM)};
            for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(VORNITCH_PROGRAM, argv.data());
            _exit(127);
        }
        const std::string search =
            "xdotool search --pid " + std::to_string(child_) + " --name '^Vornitch$'";
        for (int i = 0; i < 100; ++i) {
            if (runTool(search).status == 0) return;
            int status = 0;
            if (waitpid(child_, &status, WNOHANG) == child_) break;
            std::this_thread::sleep_for(100ms);
        }
        FAIL() << "no window: " << slurp("err.txt");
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
    static void press(const char* key) {
        runTool(std::string("xdotool search --name '^Vornitch$' windowfocus --sync key ") + key);
    }

    // The notice stands still and is lit; the intro's frames change with
    // every one. (The window is black until the first picture comes.)
    static bool noticeShown() {
        std::vector<std::uint8_t> first = screenshot();
        for (int i = 0; i < 40 && litBytes(first) < 20000; ++i) {
            std::this_thread::sleep_for(50ms);
            first = screenshot();
        }
        std::this_thread::sleep_for(500ms);
        return litBytes(first) >= 20000 && first == screenshot();
    }

    // Which variant the intro plays: the exact intro shows its picture at a
    // new random brightness every frame, the calm one lets it wander slowly.
    // Looked at a second into the run (the calm brightness rises from 0
    // first), over pictures a few frames apart: how far the brightness
    // moves from one to the next, against its mean (about 0.67 for the
    // exact run's independent values, under 0.2 for the calm run's).
    static bool introIsCalm() {
        std::this_thread::sleep_for(1200ms);
        std::vector<double> brightness;
        for (int i = 0; i < 16; ++i) {
            double sum = 0;
            for (std::uint8_t b : screenshot()) sum += b;
            brightness.push_back(sum);
            std::this_thread::sleep_for(40ms);
        }
        double moves = 0, total = brightness[0];
        for (std::size_t i = 1; i < brightness.size(); ++i) {
            moves += std::abs(brightness[i] - brightness[i - 1]);
            total += brightness[i];
        }
        if (total == 0) ADD_FAILURE() << "nothing on the screen: " << slurp("err.txt");
        const double relative = (moves / static_cast<double>(brightness.size() - 1)) /
                                (total / static_cast<double>(brightness.size()));
        EXPECT_TRUE(relative < 0.25 || relative > 0.4) << "neither variant: " << relative;
        return relative < 0.3;
    }

    std::string remembered() const { return slurp((dir_ / "config/vornitch/sound.conf").string()); }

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
        std::filesystem::remove_all(dir_ / "config");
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
    EXPECT_NE(std::string::npos, slurp("out.txt").find("4hour production")) << "a whole shutdown";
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
