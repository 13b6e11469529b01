// presentation_rule.h - what the presentation shows, frame by frame, written
// out again in its plainest form, apart from the sequence's own code: every
// draw, position, counter and random number of the intro, the main scene,
// the still and the fade. It draws with the graphics library's blitters and
// effects (held to their own rules by the graphics tests) and reads the
// pictures with the archive reader; the random numbers follow the C
// standard's rand.
//
// Usage (in the folder that holds index.dat and gfx.pak):
//     PresentationRule rule;
//     startRule(rule, seed, keyAtMainFrame);
//     while (nextRuleFrame(rule, positionReadAtTheTop)) compare(rule.shown, rule.phase);
//     endRule(rule);
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "assets/pak.h"
#include "graphics/blitters.h"
#include "graphics/effects.h"
#include "graphics/surface.h"
#include "sequence/data_files.h"

struct PresentationRule {
    // The C standard's rand: next = next * 1103515245 + 12345, and the
    // result is (next / 65536) % 32768.
    std::uint32_t randState = 1;
    std::optional<std::uint64_t> keyAt;  // main-scene frame whose top sees a key

    enum class Phase { Intro, Main, Still, Fade, Done } phase = Phase::Intro;
    Phase shownPhase = Phase::Intro;  // the phase of the frame in `shown`
    std::vector<std::uint16_t> scene = std::vector<std::uint16_t>(64000, 0);
    std::vector<std::uint16_t> screen = std::vector<std::uint16_t>(64000, 0);
    std::vector<std::uint16_t> shown = std::vector<std::uint16_t>(64000, 0);  // the last present

    Surface j1{}, j2{}, j3{}, cmapSource{}, cmapWave{}, velkor{}, tolvik{};
    Surface write[7]{};

    float sinPhase = 0, cosPhase = 0, sinSway = 0, cosSway = 0;
    int scrollX = 320, imageCounter = 0, wavePhase = 0;
    std::uint64_t mainFrame = 0;
    bool sceneEnded = false;
    int fadeWeight = 128;
};

inline int ruleRand(PresentationRule& r) {
    r.randState = r.randState * 1103515245u + 12345u;
    return static_cast<int>((r.randState / 65536u) % 32768u);
}

inline const char* rulePhaseName(PresentationRule::Phase phase) {
    switch (phase) {
        case PresentationRule::Phase::Intro:
            return "intro";
        case PresentationRule::Phase::Main:
            return "main";
        case PresentationRule::Phase::Still:
            return "still";
        case PresentationRule::Phase::Fade:
            return "fade";
        default:
            return "done";
    }
}

inline Surface frameSurface(std::vector<std::uint16_t>& frame) {
    return Surface{frame.data(), 128000, 16, 320, 200};
}

inline void loadRulePicture(const PakArchive& pak, Surface& s, const char* name) {
    resetSurface(s);
    std::string reason;
    decodePakImage(pak, name, s, reason);
}

// The pictures of the archive in `folder` in their load order; cmap2 must
// be a whole 320 x 200 frame or it counts as not loaded.
inline void startRule(PresentationRule& r, const std::string& folder, std::uint32_t seed,
                      std::optional<std::uint64_t> keyAt) {
    r = PresentationRule{};
    r.randState = seed;
    r.keyAt = keyAt;
    const PakArchive pak = readPakArchive(folder);
    const auto ruleLoad = [&pak](Surface& s, const char* name) { loadRulePicture(pak, s, name); };
    ruleLoad(r.j1, "j1.tga");
    ruleLoad(r.j2, "j2.tga");
    ruleLoad(r.j3, "j3.tga");
    ruleLoad(r.cmapSource, "cmap2.tga");
    ruleLoad(r.cmapWave, "cmap2.tga");
    for (Surface* cmap : {&r.cmapSource, &r.cmapWave})
        if (cmap->width != 320 || cmap->height != 200) releaseSurface(*cmap);
    ruleLoad(r.velkor, "velkor.tga");
    ruleLoad(r.tolvik, "tolvik.tga");
    const char* writeNames[7] = {"write1.tga", "write2.tga", "write3.tga", "write4.tga",
                                 "write5.tga", "write6.tga", "write7.tga"};
    for (int i = 0; i < 7; ++i) ruleLoad(r.write[i], writeNames[i]);
}

inline void endRule(PresentationRule& r) {
    for (Surface* s : {&r.j1, &r.j2, &r.j3, &r.cmapSource, &r.cmapWave, &r.velkor, &r.tolvik})
        releaseSurface(*s);
    for (Surface& s : r.write) releaseSurface(s);
}

inline void ruleOpaque(PresentationRule& r, const Surface& image, int x, int y) {
    blitOpaque(image, r.scene.data(), 320, 200, x, y);
}

inline void ruleAdditive(PresentationRule& r, const Surface& image, int x, int y) {
    blitAdditive(image, r.scene.data(), 320, 200, x, y);
}

// trunc of a float value plus an offset, formed in double precision.
inline int ruleTrunc(float value, double offset = 0.0) {
    return static_cast<int>(static_cast<double>(value) + offset);
}

inline void ruleMainFrame(PresentationRule& r) {
    r.sinSway = static_cast<float>(r.sinSway + 3.0 * std::sin(r.sinPhase * 3.141592654 / 180.0));
    r.cosSway = static_cast<float>(r.cosSway + 3.0 * std::cos(r.cosPhase * 3.141592654 / 180.0));
    r.sinPhase += 3.0f;
    r.cosPhase += 6.0f;
    ruleOpaque(r, r.velkor, ruleTrunc(r.cosSway, 160.0), ruleTrunc(r.sinSway, 30.0));
    const int c = r.imageCounter;
    const Surface& j = c < 100 ? r.j1 : c < 300 ? r.j2 : c < 500 ? r.j3 : c < 700 ? r.j2 : r.j1;
    ruleOpaque(r, j, ruleTrunc(r.sinSway), ruleTrunc(r.cosSway));
    if (r.cmapWave.pixels != nullptr) blitWave(r.cmapSource, r.cmapWave.pixels, 8, r.wavePhase);
    ruleAdditive(r, r.cmapWave, ruleTrunc(r.cosSway), ruleTrunc(r.sinSway));
    const int xOffsets[7] = {0, 250, 600, 950, 1300, 1700, 2050};
    const float yOffsets[7] = {0.0f, 50.0f, -20.0f, 15.0f, 0.0f, -6.0f, 10.0f};
    for (int i = 0; i < 7; ++i)
        ruleAdditive(r, r.write[i], r.scrollX + xOffsets[i],
                     ruleTrunc(r.sinSway, static_cast<double>(yOffsets[i])));
    const int weightB = 56 + ruleRand(r) % 16;
    const int weightA = 64 + ruleRand(r) % 32;
    blendFrames(r.scene.data(), r.screen.data(), r.screen.data(), weightA, weightB, 0);
    r.shown = r.screen;
    if (ruleRand(r) % 20 < 2) std::fill(r.scene.begin(), r.scene.end(), std::uint16_t{0});
    r.imageCounter += 13;
    r.wavePhase += 5;
    r.scrollX -= 4;
    if (r.imageCounter > 800) r.imageCounter = 0;
    if (r.scrollX < -2300) r.scrollX = 320;
}

inline void ruleClosingPicture(PresentationRule& r, int j1X) {
    std::fill(r.screen.begin(), r.screen.end(), std::uint16_t{0});
    std::fill(r.scene.begin(), r.scene.end(), std::uint16_t{0});
    clearSurface(r.cmapWave);
    ruleOpaque(r, r.tolvik, 95, 70);
    ruleAdditive(r, r.j1, j1X, 20);
    ruleAdditive(r, r.velkor, 165, 0);
}

// Makes the next presented frame into `shown`, from the position word the
// frame reads at its top (read by the intro and the main scene only).
// Returns false once the fade is over and nothing more is shown.
inline bool nextRuleFrame(PresentationRule& r, std::uint16_t position) {
    using Phase = PresentationRule::Phase;
    if (r.phase == Phase::Intro) {
        const int order = position >> 8;
        ruleOpaque(r, r.tolvik, 100, 30);
        const int w = ruleRand(r) % 128;
        blendFrames(r.scene.data(), r.screen.data(), r.screen.data(), w, 0, 0);
        r.shown = r.screen;
        r.shownPhase = Phase::Intro;
        std::fill(r.screen.begin(), r.screen.end(), std::uint16_t{0});
        if (order >= 2) r.phase = Phase::Main;
        return true;
    }
    if (r.phase == Phase::Main) {
        const bool key = r.keyAt && r.mainFrame >= *r.keyAt;
        if (!key && !r.sceneEnded) {
            if ((position >> 8) == 7 && (position & 0x7F) != 0) r.sceneEnded = true;
            ruleMainFrame(r);
            r.shownPhase = Phase::Main;
            ++r.mainFrame;
            return true;
        }
        r.phase = Phase::Still;
    }
    if (r.phase == Phase::Still) {
        ruleClosingPicture(r, 35);
        r.shown = r.scene;
        r.shownPhase = Phase::Still;
        r.phase = Phase::Fade;
        // The fade's own picture, one pixel further right, becomes the
        // source of the wave.
        ruleClosingPicture(r, 36);
        r.cosPhase = 0.0f;
        r.wavePhase = 0;
        blitOpaque(frameSurface(r.scene), r.cmapSource.pixels, r.cmapSource.width,
                   r.cmapSource.height, 0, 0);
        r.fadeWeight = 128;
        return true;
    }
    if (r.phase == Phase::Fade) {
        if (r.fadeWeight == 0) {
            r.phase = Phase::Done;
            return false;
        }
        if (r.cmapWave.pixels != nullptr) {
            blitWave(r.cmapSource, r.cmapWave.pixels, static_cast<int>(r.cosPhase), r.wavePhase);
            blendFrames(r.cmapWave.pixels, r.screen.data(), r.screen.data(), r.fadeWeight, 128, 0);
        }
        r.shown = r.screen;
        r.shownPhase = Phase::Fade;
        std::fill(r.screen.begin(), r.screen.end(), std::uint16_t{0});
        r.wavePhase += 4;
        if (r.cosPhase < 16.0f) r.cosPhase += 1.0f;
        r.fadeWeight -= 2;
        return true;
    }
    return false;
}
