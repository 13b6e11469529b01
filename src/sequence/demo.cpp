#include "sequence/demo.h"

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "graphics/effects.h"
#include "music/music.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/platform_run.h"
#include "platform/random.h"
#include "platform/retrace_clock.h"
#include "platform/session.h"
#include "platform/timing.h"
#include "platform/utf8_path.h"
#include "sequence/calm.h"
#include "sequence/data_files.h"
#include "sequence/demo_state.h"
#include "sequence/draw.h"
#include "sequence/load_pictures.h"
#include "sequence/scene.h"
#include "soundkit/capture.h"

namespace {

// Without music the song's position never moves (and a song that cannot end
// the intro never gets to kMainSceneOrder); the intro then ends on a key or after
// this long.
constexpr std::uint64_t kSilentIntroMs = 15000;

// What one run carries between its phases.
struct RunState {
    const DemoRun& run;
    DemoOutcome& outcome;
    DemoPhase phase = DemoPhase::StartUp;
    Music music;
};

void enterPhase(RunState& r, DemoPhase phase) {
    r.phase = phase;
    if (phase != DemoPhase::ShutDown) r.outcome.phaseReached = phase;
}

// Returns false when a quit was requested.
bool runIntro(RunState& r, DemoState& s) {
    enterPhase(r, DemoPhase::Intro);
    const std::uint64_t startMs = elapsedMs();
    const std::optional<std::uint64_t> setLength = r.run.introFrames;
    std::int32_t w = 0;
    for (;;) {
        const std::int32_t order = followSong(r.music) >> 8;
        ++r.outcome.introFrames;
        drawOpaque(slotImage(s, ImageSlot::Tolvik), s.sceneFrame, 100, 30);
        const std::int32_t drawn = vornitch::rand(s.random) % 128;
        w = s.calm ? calmIntroWeight(w, drawn) : drawn;
        drawBlended(s.sceneFrame, w, s.screenFrame, 0);
        waitRetrace();
        showFrame(s.screenFrame);
        clearSurface(s.screenFrame);
        if (quitRequested()) return false;
        if (setLength) {
            if (r.outcome.introFrames >= *setLength) return true;
            continue;
        }
        // A song that cannot end the intro: as without music.
        const bool silent = !songCanEndPhases(r.music);
        if (silent && (keyPressed() != 0 || elapsedMs() - startMs >= kSilentIntroMs)) return true;
        if (order >= kMainSceneOrder) return true;
    }
}

bool runMainScene(RunState& r, DemoState& s) {
    enterPhase(r, DemoPhase::Main);
    bool sceneEnded = false;
    const std::optional<std::uint64_t> setLength = r.run.mainSceneFrames;
    for (std::uint64_t frame = 0;; ++frame) {
        r.outcome.mainSceneFrames = frame;
        const bool scriptedKey =
            r.run.onMainSceneFrame && r.run.onMainSceneFrame(MainSceneFrame{
                                          frame, r.music.playing, songCanEndPhases(r.music)});
        const bool key = setLength ? frame == *setLength : scriptedKey || keyPressed() != 0;
        if (key) {
            r.outcome.mainSceneEnd = MainSceneEnd::Key;
            r.outcome.keyFrame = frame;
            break;
        }
        if (sceneEnded) {
            r.outcome.mainSceneEnd = MainSceneEnd::SongEnd;
            break;
        }
        if (quitRequested()) {
            r.outcome.mainSceneEnd = MainSceneEnd::Quit;
            return false;
        }
        // One reading gives both, so order and row come from the same tick.
        const std::uint16_t position = followSong(r.music);
        const std::int32_t order = position >> 8;
        const std::int32_t rowBits = position & 0x7F;
        if (order == kSongEndOrder && rowBits != 0 && !setLength) sceneEnded = true;
        composeSceneFrame(s);
        waitRetrace();
        showFrame(s.screenFrame);
        endSceneFrame(s);
    }
    return !quitRequested();
}

void composeClosingPicture(DemoState& s, std::int32_t j1X) {
    drawOpaque(slotImage(s, ImageSlot::Tolvik), s.sceneFrame, 95, 70);
    drawAdditive(slotImage(s, ImageSlot::J1), s.sceneFrame, j1X, 20);
    drawAdditive(slotImage(s, ImageSlot::Velkor), s.sceneFrame, 165, 0);
}

void clearClosingFrames(DemoState& s) {
    clearSurface(s.screenFrame);
    clearSurface(s.sceneFrame);
    clearSurface(slotImage(s, ImageSlot::CmapWave));
}

// Returns false when a quit was requested.
bool runClosing(RunState& r, DemoState& s) {
    enterPhase(r, DemoPhase::Still);
    clearClosingFrames(s);
    composeClosingPicture(s, 35);
    showFrame(s.sceneFrame);  // shown at once: no retrace wait, no blend
    delayMs(3400);
    if (quitRequested()) return false;

    enterPhase(r, DemoPhase::Fade);
    clearClosingFrames(s);
    // The fade reuses the scene's cosPhase as the wave's amplitude.
    SceneMotion& m = s.motion;
    m.cosPhase = 0.0f;
    m.wavePhase = 0;
    composeClosingPicture(s, 36);
    Surface& source = slotImage(s, ImageSlot::CmapSource);
    Surface& wave = slotImage(s, ImageSlot::CmapWave);
    drawOpaque(s.sceneFrame, source, 0, 0);
    for (std::int32_t n = 128; n > 0; n -= 2) {
        drawWave(source, wave, truncToInt(m.cosPhase), m.wavePhase);
        drawBlended(wave, n, s.screenFrame, 128);
        waitRetrace();
        showFrame(s.screenFrame);
        clearSurface(s.screenFrame);
        if (quitRequested()) return false;
        m.wavePhase += 4;
        if (m.cosPhase < 16.0f) m.cosPhase += 1.0f;
    }
    return true;
}

void shutDown(RunState& r, DemoState& s) {
    enterPhase(r, DemoPhase::ShutDown);
    setVideoMode(kVideoModeText);
    tearDownDemoState(s);
    stopMusic(r.music);
    consolePrint("Vornitch. 7June1999,6:15am\n");
    consolePrint("Code.Gfx.Idea.Krovan/Glimmerfen\n");
    consolePrint("Music.Gfx.Idea.Orvashe/Plenk\n\n");
    consolePrint("4hour production, very weird.enjoy? :)\n");
    consoleFlush();
}

// The platform's part of the run: the display options, and for a capture
// every present as a frame record and the sound rendered as the clock moves.
PlatformRun platformRunOf(const RunState& r) {
    PlatformRun platform;
    platform.display = r.run.display;
    platform.onScreenshotKey = r.run.onScreenshotKey;
    if (r.run.onFrame)
        platform.onPresent = [&r](const PresentedFrame& f) {
            r.run.onFrame(
                DemoFrame{f.index, f.timeUnits, r.phase, heardSongPosition(), f.displayBytes});
        };
    if (r.run.captureAudio)
        platform.onClock = [](std::uint64_t, std::uint64_t toUnits) {
            kitCaptureAdvance(toUnits, kUnitsPerMs * 1000);
        };
    return platform;
}

MusicStart musicStartOf(const DemoRun& run) {
    MusicStart start;
    start.sound.settings = run.sound;
    start.sound.settings.showSetup = run.showSetupPage ? 1 : 0;
    start.sound.preferredDevice = run.soundDevice;
    start.sound.calm = run.calm;  // where the page's calm row starts
    start.sound.pageNote = kSetupFlashWarning;
    start.sound.captureSink = run.captureAudio;
    start.sound.programName = run.programName;
    if (run.dataBytes)
        start.songBytes = &run.dataBytes->song;
    else
        start.songPath = utf8FromPath(pathFromUtf8(run.dataFolder) / kSongFileName);
    return start;
}

PakArchive archiveOf(const DemoRun& run) {
    if (run.dataBytes) return pakArchiveFromBytes(run.dataBytes->index, run.dataBytes->archive);
    return readPakArchive(run.dataFolder);
}

}  // namespace

DemoOutcome runDemo(const DemoRun& run) {
    DemoOutcome outcome;
    RunState r{run, outcome, DemoPhase::StartUp, Music{}};
    beginPlatformRun(platformRunOf(r));
    DemoState state;
    setUpDemoState(state);
    startMusic(r.music, musicStartOf(run), outcome.setupPage);
    // The setup page's calm row, where it was shown, has the last word.
    state.calm = outcome.setupPage.calm.value_or(run.calm);
    outcome.calm = state.calm;
    if (!quitRequested()) setVideoMode(kVideoMode320x200x16);
    if (!quitRequested()) {
        clearSurface(state.sceneFrame);
        clearSurface(state.screenFrame);
        loadPictures(state, archiveOf(run), run.programName);
        outcome.seed = run.seed ? *run.seed : static_cast<std::uint32_t>(std::time(nullptr));
        vornitch::srand(state.random, outcome.seed);
        startSceneMotion(state.motion);
        outcome.finished = runIntro(r, state) && runMainScene(r, state) && runClosing(r, state);
    }
    outcome.quit = quitRequested();
    shutDown(r, state);
    settleQuit();  // the next run starts without it
    return outcome;
}

std::vector<std::string> demoDataProblems(const DemoRun& run) {
    std::vector<std::string> lines;
    const std::string song = songLoadProblem(musicStartOf(run));
    if (!song.empty()) lines.push_back(song);
    for (const std::string& line : pictureLoadProblems(archiveOf(run), run.programName))
        lines.push_back(line);
    return lines;
}

const char* demoPhaseName(DemoPhase p) {
    switch (p) {
        case DemoPhase::StartUp:
            return "startup";
        case DemoPhase::Intro:
            return "intro";
        case DemoPhase::Main:
            return "main";
        case DemoPhase::Still:
            return "still";
        case DemoPhase::Fade:
            return "fade";
        case DemoPhase::ShutDown:
            return "shutdown";
    }
    return "";
}
