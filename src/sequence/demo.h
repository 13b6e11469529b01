// demo.h - the presentation from start to end, as one run: everything the
// run depends on comes in one record, everything it answers goes out in
// another.
//
// Usage (the entry point of a program, with a platform linked in):
//     DemoRun run;
//     run.dataFolder = "/usr/share/vornitch";
//     installInterruptHandler();
//     const DemoOutcome outcome = runDemo(run);
//     return 0;  // nothing fails a run (see runDemo); the outcome says how it went
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/display_scaling.h"
#include "platform/program_about.h"
#include "soundkit/kit.h"

enum class DemoPhase { StartUp, Intro, Main, Still, Fade, ShutDown };
const char* demoPhaseName(DemoPhase phase);

// The three data files' contents, for a run that has no folder to read
// them from (a page's dropped files, a fuzz input).
struct DemoDataBytes {
    std::vector<std::uint8_t> song;     // rirare.xm
    std::vector<std::uint8_t> index;    // index.dat
    std::vector<std::uint8_t> archive;  // gfx.pak
};

// A presented frame, as a capture records it.
struct DemoFrame {
    std::uint64_t index = 0;      // 0 for the first presented frame
    std::uint64_t timeUnits = 0;  // virtual time of the present (retrace_clock.h)
    DemoPhase phase = DemoPhase::StartUp;
    std::uint16_t position = 0;                  // the song's position word as heard then
    const std::uint8_t* displayBytes = nullptr;  // 128000 bytes of display memory
};

// The top of a main-scene frame, before its key test.
struct MainSceneFrame {
    std::uint64_t index = 0;  // from 0
    bool songPlaying = false;
    // Whether the song can still end the main scene (music.h,
    // songCanEndPhases): when not, only a key ends it.
    bool songCanEndScene = false;
};

inline SoundSettings defaultSoundSettings() {
    SoundSettings settings;
    setSoundDefaults(settings);
    return settings;
}

struct DemoRun {
    // The data: rirare.xm, index.dat and gfx.pak in this folder, unless
    // `dataBytes` holds them.
    std::string dataFolder = ".";
    std::optional<DemoDataBytes> dataBytes;

    // The sound: the settings the setup page starts from (or, with noSound,
    // the silent device), the device it starts on (by the name the page
    // shows; empty: detection's), and whether it is shown where it can be.
    SoundSettings sound = defaultSoundSettings();
    std::string soundDevice;
    bool showSetupPage = true;

    // The program's name, which begins each line the run says on standard
    // error ("vornitch-capture: gfx.pak: ...").
    std::string programName = kLiveProgramName;

    // The random numbers' seed; without one, the time.
    std::optional<std::uint32_t> seed;
    // Phases of a set length, to repeat a run whose clock ended them (a
    // live run's audio clock): the intro shows exactly `introFrames` frames
    // (at least 1), and the main scene ends at the top of its frame
    // `mainSceneFrames`, as a key there ends it. Nothing else ends them
    // then but a quit: neither the song, nor a key, nor the intro's 15 s.
    std::optional<std::uint64_t> introFrames;
    std::optional<std::uint64_t> mainSceneFrames;
    // The calm variant of the presentation (sequence/calm.h); where the
    // setup page's calm row starts, and the page's choice wins.
    bool calm = false;
    // How a window shows the frames.
    DisplayOptions display;

    // What a capture hooks in. onFrame gets every presented frame;
    // onMainSceneFrame is called at the top of every main-scene frame and
    // returns true for a key press there; captureAudio makes the sound
    // render in step with the headless platform's virtual clock and
    // receives it, instead of a device playing it.
    std::function<void(const DemoFrame&)> onFrame;
    std::function<bool(const MainSceneFrame&)> onMainSceneFrame;
    CaptureAudioSink captureAudio;
    // What the live program hooks in: F12 in the window, on the window's
    // thread, with the frame on screen (platform_run.h). It must not wait.
    std::function<void(const std::uint8_t* displayBytes)> onScreenshotKey;
};

// Where the song ends the phases: the intro ends once it reads order
// kMainSceneOrder (or later), the main scene after the frame that reads
// order kSongEndOrder at a row whose low seven bits are not all zero.
constexpr std::int32_t kMainSceneOrder = 2;
constexpr std::int32_t kSongEndOrder = 7;

enum class MainSceneEnd {
    NotReached,  // the run quit before or in the intro
    Key,         // a key (or onMainSceneFrame) at the top of `keyFrame`
    SongEnd,     // the song reached order kSongEndOrder, row 1
    Quit,        // a quit request in the main scene
};

struct DemoOutcome {
    SetupPageChoice setupPage;                    // what the setup page was started with, if it was
    DemoPhase phaseReached = DemoPhase::StartUp;  // the last before the shutdown
    MainSceneEnd mainSceneEnd = MainSceneEnd::NotReached;
    std::uint64_t keyFrame = 0;  // with MainSceneEnd::Key
    // How many frames the intro showed, and how many the main scene drew
    // before it ended (with a key, keyFrame; with the song's end, one more
    // than the frame that heard it).
    std::uint64_t introFrames = 0;
    std::uint64_t mainSceneFrames = 0;
    std::uint32_t seed = 0;  // the seed the run used (the time's, when none was given)
    bool calm = false;       // the variant it played: the setup page's row, else DemoRun::calm
    bool finished = false;   // the closing ran to its end
    bool quit = false;       // a quit request (window closed, Ctrl+C) cut the run short
};

// What a run of `run` would say on standard error of its data as it starts
// (the song that does not load, the pictures that cannot be used), one line
// each, without starting anything: for a start where no one sees standard
// error to show first.
std::vector<std::string> demoDataProblems(const DemoRun& run);

// Starts the music (with its setup screen), switches the display, reads the
// pictures from the archive, runs the intro, the main scene and the closing
// sequence, then restores text mode, releases everything, stops the music
// and prints the credit lines. A quit request (window closed, Ctrl+C, no
// display) skips to the shutdown, and is settled as the run ends
// (platform/session.h): the next run starts without it. Nothing fails a
// run: what goes wrong is said on standard error as it happens and the run
// goes on, so a program's exit status is its own (live_start.h).
DemoOutcome runDemo(const DemoRun& run);
