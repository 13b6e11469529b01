#include "sequence/demo.h"

#include <cstdio>
#include <ctime>
#include <utility>

#include "graphics/effects.h"
#include "graphics/frame_geometry.h"
#include "music/music.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/random.h"
#include "platform/session.h"
#include "platform/timing.h"
#include "sequence/calm.h"
#include "sequence/demo_state.h"
#include "sequence/draw.h"
#include "sequence/load_pictures.h"
#include "sequence/scene.h"

namespace {

// Without music the song's position never moves (and a song that loops before
// order 2 never gets there); the intro then ends on a key or after this long.
constexpr std::uint64_t kSilentIntroMs = 15000;

DemoPhase phase = DemoPhase::StartUp;

// The song's progress as the presentation reads it: the furthest order seen,
// and whether it has since gone back to an earlier one (a loop). A song that
// loops before order 2 never ends the intro, and one that loops before
// order 7 never ends the main scene.
struct SongProgress {
    std::int32_t furthestOrder = 0;
    bool turnedBack = false;
};
SongProgress songProgress;

std::uint16_t readSongPosition() {
    const std::uint16_t position = musicPosition();
    const std::int32_t order = position >> 8;
    if (order < songProgress.furthestOrder) songProgress.turnedBack = true;
    if (order > songProgress.furthestOrder) songProgress.furthestOrder = order;
    return position;
}
bool seedGiven = false;
std::uint32_t givenSeed = 0;
bool calmGiven = false;
std::function<void(std::uint64_t)> mainSceneFrameHook;

// Returns false when a quit was requested.
bool runIntro(DemoState& s) {
    phase = DemoPhase::Intro;
    const std::uint64_t startMs = elapsedMs();
    std::int32_t order = 0;
    std::int32_t w = 0;
    do {
        order = readSongPosition() >> 8;
        drawOpaque(s.tolvikImage, s.sceneFrame, 100, 30);
        const std::int32_t drawn = vornitch::rand() % 128;
        w = s.calm ? calmIntroWeight(w, drawn) : drawn;
        drawBlended(s.sceneFrame, w, s.screenFrame, 0);
        waitRetrace();
        showFrame(s.screenFrame);
        clearSurface(s.screenFrame);
        if (quitRequested()) return false;
        // A song that cannot end the intro: as without music.
        const bool silent = !musicPlaying() || songProgress.turnedBack;
        if (silent && (keyPressed() != 0 || elapsedMs() - startMs >= kSilentIntroMs)) break;
    } while (order < 2);
    return true;
}

bool runMainScene(DemoState& s) {
    phase = DemoPhase::Main;
    bool sceneEnded = false;
    for (std::uint64_t frame = 0;; ++frame) {
        if (mainSceneFrameHook) mainSceneFrameHook(frame);
        if (keyPressed() != 0) break;
        if (sceneEnded) break;
        if (quitRequested()) return false;
        // One reading gives both, so order and row come from the same tick.
        const std::uint16_t position = readSongPosition();
        const std::int32_t order = position >> 8;
        const std::int32_t rowBits = position & 0x7F;
        if (order == 7 && rowBits != 0) sceneEnded = true;
        composeSceneFrame(s);
    }
    return !quitRequested();
}

void composeClosingPicture(DemoState& s, std::int32_t j1X) {
    drawOpaque(s.tolvikImage, s.sceneFrame, 95, 70);
    drawAdditive(s.j1Image, s.sceneFrame, j1X, 20);
    drawAdditive(s.velkorImage, s.sceneFrame, 165, 0);
}

void clearClosingFrames(DemoState& s) {
    clearSurface(s.screenFrame);
    clearSurface(s.sceneFrame);
    clearSurface(s.cmapWave);
}

void runClosing(DemoState& s) {
    phase = DemoPhase::Still;
    clearClosingFrames(s);
    composeClosingPicture(s, 35);
    showFrame(s.sceneFrame);  // shown at once: no retrace wait, no blend
    delayMs(3400);
    if (quitRequested()) return;

    phase = DemoPhase::Fade;
    clearClosingFrames(s);
    s.cosPhase = 0.0f;
    s.wavePhase = 0;
    composeClosingPicture(s, 36);
    drawOpaque(s.sceneFrame, s.cmapSource, 0, 0);
    for (std::int32_t n = 128; n > 0; n -= 2) {
        drawWave(s.cmapSource, s.cmapWave, truncToInt(s.cosPhase), s.wavePhase);
        drawBlended(s.cmapWave, n, s.screenFrame, 128);
        waitRetrace();
        showFrame(s.screenFrame);
        clearSurface(s.screenFrame);
        if (quitRequested()) return;
        s.wavePhase += 4;
        if (s.cosPhase < 16.0f) s.cosPhase += 1.0f;
    }
}

void shutDown(DemoState& s) {
    phase = DemoPhase::ShutDown;
    setVideoMode(kVideoModeText);
    tearDownDemoState(s);
    stopMusic();
    consolePrint("Vornitch. 7June1999,6:15am\n");
    consolePrint("Code.Gfx.Idea.Krovan/Glimmerfen\n");
    consolePrint("Music.Gfx.Idea.Orvashe/Plenk\n\n");
    consolePrint("4hour production, very weird.enjoy? :)\n");
    consoleFlush();
}

}  // namespace

int runDemo() {
    phase = DemoPhase::StartUp;
    DemoState state;
    setUpDemoState(state);
    state.calm = calmGiven;
    songProgress = SongProgress{};
    startMusic("rirare.xm", 1);
    buildTrigTables();
    if (!quitRequested()) setVideoMode(kVideoMode320x200x16);
    if (!quitRequested()) {
        clearSurface(state.sceneFrame);
        clearSurface(state.screenFrame);
        loadPictures(state);
        vornitch::srand(seedGiven ? givenSeed : static_cast<std::uint32_t>(std::time(nullptr)));
        state.sinPhase = 0.0f;
        state.cosPhase = 0.0f;
        state.scrollX = kFrameWidth;
        state.imageCounter = 0;
        state.wavePhase = 0;
        if (runIntro(state) && runMainScene(state)) runClosing(state);
    }
    shutDown(state);
    return 0;
}

bool songHasTurnedBack() {
    return songProgress.turnedBack;
}

DemoPhase currentDemoPhase() {
    return phase;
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

void setDemoSeed(std::uint32_t seed) {
    seedGiven = true;
    givenSeed = seed;
}

void setDemoCalm(bool calm) {
    calmGiven = calm;
}

void setMainSceneFrameHook(std::function<void(std::uint64_t)> hook) {
    mainSceneFrameHook = std::move(hook);
}
