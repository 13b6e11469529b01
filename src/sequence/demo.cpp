#include "sequence/demo.h"

#include <ctime>
#include <utility>

#include "assets/pak.h"
#include "graphics/blitters.h"
#include "graphics/effects.h"
#include "music/music.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/random.h"
#include "platform/session.h"
#include "platform/timing.h"
#include "sequence/demo_state.h"
#include "sequence/draw.h"
#include "sequence/scene.h"

namespace {

constexpr const char* kArchive = "gfx.pak";
// Without music the song's position never moves; the intro then ends on a
// key or after this long.
constexpr std::uint64_t kSilentIntroMs = 15000;

DemoPhase phase = DemoPhase::StartUp;
bool seedGiven = false;
std::uint32_t givenSeed = 0;
std::function<void(std::uint64_t)> mainSceneFrameHook;

void loadImages() {
    const struct {
        Surface* surface;
        const char* name;
    } loads[] = {
        {&j1Image, "j1.tga"},
        {&j2Image, "j2.tga"},
        {&j3Image, "j3.tga"},
        {&cmapSource, "cmap2.tga"},
        {&cmapWave, "cmap2.tga"},
        {&velkorImage, "velkor.tga"},
        {&tolvikImage, "tolvik.tga"},
        {&writeImages[0], "write1.tga"},
        {&writeImages[1], "write2.tga"},
        {&writeImages[2], "write3.tga"},
        {&writeImages[3], "write4.tga"},
        {&writeImages[4], "write5.tga"},
        {&writeImages[5], "write6.tga"},
        {&writeImages[6], "write7.tga"},
    };
    for (const auto& load : loads) loadPakImage(*load.surface, kArchive, load.name);
}

// Returns false when a quit was requested.
bool runIntro() {
    phase = DemoPhase::Intro;
    const bool silent = !musicPlaying();
    const std::uint64_t startMs = elapsedMs();
    std::int32_t order = 0;
    do {
        order = musicPosition() >> 8;
        drawOpaque(tolvikImage, sceneFrame, 100, 30);
        const std::int32_t w = vornitch::rand() % 128;
        blendFrames(sceneFrame.pixels, screenFrame.pixels, screenFrame.pixels, w, 0, 0);
        waitRetrace();
        presentFrame(screenFrame.pixels);
        clearSurface(screenFrame);
        if (quitRequested()) return false;
        if (silent && (keyPressed() != 0 || elapsedMs() - startMs >= kSilentIntroMs)) break;
    } while (order < 2);
    return true;
}

bool runMainScene() {
    phase = DemoPhase::Main;
    bool sceneEnded = false;
    for (std::uint64_t frame = 0;; ++frame) {
        if (mainSceneFrameHook) mainSceneFrameHook(frame);
        if (keyPressed() != 0) break;
        if (sceneEnded) break;
        if (quitRequested()) return false;
        const std::int32_t order = musicPosition() >> 8;
        const std::int32_t rowBits = musicPosition() & 0x7F;
        if (order == 7 && rowBits != 0) sceneEnded = true;
        composeSceneFrame();
    }
    return !quitRequested();
}

void composeClosingPicture(std::int32_t j1X) {
    drawOpaque(tolvikImage, sceneFrame, 95, 70);
    drawAdditive(j1Image, sceneFrame, j1X, 20);
    drawAdditive(velkorImage, sceneFrame, 165, 0);
}

void runClosing() {
    phase = DemoPhase::Still;
    clearSurface(screenFrame);
    clearSurface(sceneFrame);
    clearSurface(cmapWave);
    composeClosingPicture(35);
    presentFrame(sceneFrame.pixels);  // shown at once: no retrace wait, no blend
    delayMs(3400);
    if (quitRequested()) return;

    phase = DemoPhase::Fade;
    clearSurface(screenFrame);
    clearSurface(sceneFrame);
    clearSurface(cmapWave);
    cosPhase = 0.0f;
    wavePhase = 0;
    composeClosingPicture(36);
    blitOpaque(sceneFrame, cmapSource.pixels, cmapSource.width, cmapSource.height, 0, 0);
    for (std::int32_t n = 128; n > 0; n -= 2) {
        blitWave(cmapSource, cmapWave.pixels, truncToInt(cosPhase), wavePhase);
        blendFrames(cmapWave.pixels, screenFrame.pixels, screenFrame.pixels, n, 128, 0);
        waitRetrace();
        presentFrame(screenFrame.pixels);
        clearSurface(screenFrame);
        if (quitRequested()) return;
        wavePhase += 4;
        if (cosPhase < 16.0f) cosPhase += 1.0f;
    }
}

void shutDown() {
    phase = DemoPhase::ShutDown;
    setVideoMode(kVideoModeText);
    for (int slot = kImageSlots - 1; slot >= 0; --slot) releaseSurface(imageSlot(slot));
    releaseSurface(sceneFrame);
    releaseSurface(screenFrame);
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
    startMusic("rirare.xm", 1);
    buildTrigTables();
    if (!quitRequested()) setVideoMode(kVideoMode320x200x16);
    if (!quitRequested()) {
        clearSurface(sceneFrame);
        clearSurface(screenFrame);
        loadImages();
        vornitch::srand(seedGiven ? givenSeed : static_cast<std::uint32_t>(std::time(nullptr)));
        sinPhase = 0.0f;
        cosPhase = 0.0f;
        scrollX = 320;
        imageCounter = 0;
        wavePhase = 0;
        if (runIntro() && runMainScene()) runClosing();
    }
    shutDown();
    return 0;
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

void setMainSceneFrameHook(std::function<void(std::uint64_t)> hook) {
    mainSceneFrameHook = std::move(hook);
}
