// vornitch-measure: figures about the presentation and its data, taken from
// what vornitch-capture wrote (frames, log, soundtrack) and from the
// pictures in the archive.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "assets/pak.h"
#include "measure/box_cuts.h"
#include "measure/capture_frames.h"
#include "measure/field_flashes.h"
#include "measure/frame_difference.h"
#include "measure/frame_measures.h"
#include "measure/loudness.h"
#include "measure/picture_shape.h"
#include "platform/console.h"
#include "platform/retrace_clock.h"
#include "platform/utf8_arguments.h"
#include "sequence/data_files.h"
#include "sequence/scene_motion.h"

namespace {

const char* const kUsage =
    "usage: vornitch-measure COMMAND ...\n"
    "  flashes DIR LOG PHASE  the most flashes in one second of PHASE (intro, main,\n"
    "                         still, fade) in the screen's quarters, in any area of\n"
    "                         their size, of a ten-degree field, and of 40 x 25; a\n"
    "                         flash is a pair of opposing changes of 10 % or more of\n"
    "                         relative luminance\n"
    "  wcag DIR LOG [PHASE]   the general and red flashes of the frames as shown (of\n"
    "                         PHASE, else of all) by the web's accessibility\n"
    "                         guidelines (WCAG 2.3.1): the worst second's count in\n"
    "                         any field of a third of the picture's width and height,\n"
    "                         where it is, and whether it passes (at most 3 of each)\n"
    "  difference DIR DIR2 LOG  per phase, how far the frames in DIR2 lie from those\n"
    "                         in DIR (a run captured twice, with other settings):\n"
    "                         mean absolute difference, PSNR, mean luminance\n"
    "  grain DIR LOG PHASE    the frames' high-frequency energy\n"
    "  contrast DIR LOG       the scroller text's contrast on main-scene frames\n"
    "                         (run where index.dat and gfx.pak are)\n"
    "  boxes [FRAMES]         where the pictures' opaque boxes cut each other along\n"
    "                         the main scene's paths (run where index.dat and gfx.pak are)\n"
    "  shape NAME THRESHOLD   a picture's bright shape: width, height, and its height\n"
    "                         over width as shown on a 4:3 screen\n"
    "  sound WAV              integrated loudness (BS.1770), peak, full-scale samples,\n"
    "                         and the side channel against the middle\n"
    "DIR and LOG: what vornitch-capture --out DIR --log LOG wrote (every frame, no\n"
    "--every, for flashes and wcag).\n";

// The emulated display's 70.086 Hz.
const double kFramesPerSecond = 1000.0 / msFromUnits(kUnitsPerRetrace);

constexpr const char* kProgram = "vornitch-measure";

int fail(const std::string& error) {
    sayLine(kProgram, error);
    return 1;
}

// A picture of the archive in the current folder; a failure is said on one line.
bool loadPicture(Surface& s, const std::string& name) {
    resetSurface(s);
    std::string reason;
    decodePakImage(readPakArchive("."), name.c_str(), s, reason);
    if (!reason.empty())
        sayLine(kProgram, std::string(kPakArchiveName) + ": " + name + ": " + reason);
    return s.pixels != nullptr;
}

// Calls `each(index, frame)` for every frame of `phase`; false on the first error.
template <typename Each>
bool forEachFrame(const std::string& dir, const std::string& log, const std::string& phase,
                  std::string& error, Each each) {
    std::vector<LoggedFrame> frames;
    if (!readCaptureLog(log, frames, error)) return false;
    const std::vector<int> indices = framesOfPhase(frames, phase);
    if (indices.empty()) {
        error = log + ": no " + phase + " frames in it";
        return false;
    }
    RgbImage image;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (!readCapturedFrame(dir, indices[i], image, error)) return false;
        each(i, image);
    }
    return true;
}

int flashes(const std::string& dir, const std::string& log, const std::string& phase) {
    FlashAreas areas = makeFlashAreas();
    std::string error;
    if (!forEachFrame(dir, log, phase, error, [&](std::size_t, const RgbImage& frame) {
            addFrameToAreas(luminanceOf(frame), areas);
        }))
        return fail(error);
    std::printf("%s, %d frames: the most flashes in one second\n", phase.c_str(), areas.frames);
    const struct {
        AreaKind kind;
        const char* name;
    } kinds[] = {{AreaKind::quarter, "a quarter of the screen"},
                 {AreaKind::quarterSized, "any area of a quarter's size"},
                 {AreaKind::field, "any ten-degree field (107 x 67)"},
                 {AreaKind::small, "any area of 40 x 25"}};
    for (const auto& k : kinds)
        for (bool byPixels : {false, true}) {
            const AreaFlashFigure w = worstArea(areas, k.kind, byPixels, kFramesPerSecond);
            std::printf("  %-32s %-26s %2d (area at %d,%d, from frame %d)\n", k.name,
                        byPixels ? "by a quarter of its pixels" : "by its mean luminance",
                        w.figure.flashesPerSecond, w.area->x, w.area->y, w.figure.firstFrame);
        }
    return 0;
}

void printFieldFigure(const char* kind, const FieldFlashFigure& f,
                      const std::vector<LoggedFrame>& shown) {
    if (f.flashes == 0) {
        std::printf("%s flashes: none\n", kind);
        return;
    }
    const auto phaseOf = [&](int frame) {
        for (const LoggedFrame& l : shown)
            if (l.index == frame) return l.phase;
        return std::string();
    };
    std::printf("%s flashes: %d in the worst second, field at %d,%d, frames %d (%s) to %d (%s)\n",
                kind, f.flashes, f.fieldX, f.fieldY, f.firstFrame, phaseOf(f.firstFrame).c_str(),
                f.lastFrame, phaseOf(f.lastFrame).c_str());
}

int wcag(const std::string& dir, const std::string& log, const std::string& phase) {
    std::vector<LoggedFrame> frames;
    std::string error;
    if (!readCaptureLog(log, frames, error)) return fail(error);
    const std::vector<LoggedFrame> shown = shownFrames(frames, phase);
    if (shown.empty())
        return fail(log + ": no " + (phase.empty() ? std::string() : phase + " ") + "frames in it");
    FieldFlashes flashes = makeFieldFlashes();
    RgbImage image;
    for (const LoggedFrame& f : shown) {
        if (!readCapturedFrame(dir, f.index, image, error)) return fail(error);
        addShownFrame(flashes, image, f.ms, f.index);
    }
    const FieldFlashFigure general = worstGeneralField(flashes);
    const FieldFlashFigure red = worstRedField(flashes);
    std::printf("%s%zu frames shown, frames %d to %d; the field %d x %d, at every place\n",
                phase.empty() ? "" : (phase + ", ").c_str(), shown.size(), shown.front().index,
                shown.back().index, kFieldWidth, kFieldHeight);
    printFieldFigure("general", general, shown);
    printFieldFigure("red", red, shown);
    if (general.flashes <= kMostFlashesPerSecond && red.flashes <= kMostFlashesPerSecond)
        std::printf("passes: at most %d general and %d red flashes in any second\n",
                    kMostFlashesPerSecond, kMostFlashesPerSecond);
    else
        std::printf("fails: %d general and %d red flashes in one second, more than %d\n",
                    general.flashes, red.flashes, kMostFlashesPerSecond);
    return 0;
}

int difference(const std::string& dirA, const std::string& dirB, const std::string& log) {
    std::vector<LoggedFrame> frames;
    std::string error;
    if (!readCaptureLog(log, frames, error)) return fail(error);
    RgbImage a, b;
    for (const char* phase : {"intro", "main", "still", "fade"}) {
        FrameDifference d;
        for (const LoggedFrame& f : frames) {
            if (f.phase != phase) continue;
            if (!readCapturedFrame(dirA, f.index, a, error) ||
                !readCapturedFrame(dirB, f.index, b, error))
                return fail(error);
            addFramePair(d, a, b);
        }
        if (d.frames == 0) continue;
        std::printf(
            "%-5s %5d frames: mean absolute difference %6.2f of 255, PSNR %6.2f dB; mean "
            "luminance %.4f and %.4f\n",
            phase, d.frames, meanAbsoluteDifference(d), psnrDb(d), d.luminanceSumA / d.pixels,
            d.luminanceSumB / d.pixels);
    }
    return 0;
}

int grain(const std::string& dir, const std::string& log, const std::string& phase) {
    std::vector<double> energy;
    std::string error;
    if (!forEachFrame(dir, log, phase, error, [&](std::size_t, const RgbImage& frame) {
            energy.push_back(highFrequencyEnergy(frame));
        }))
        return fail(error);
    double sum = 0;
    for (double e : energy) sum += e;
    std::sort(energy.begin(), energy.end());
    std::printf("%s: %zu frames, high-frequency energy mean %.1f, median %.1f\n", phase.c_str(),
                energy.size(), sum / static_cast<double>(energy.size()), energy[energy.size() / 2]);
    return 0;
}

int contrast(const std::string& dir, const std::string& log) {
    std::array<Surface, 7> text{};
    std::vector<TextRoles> roles;
    for (int i = 0; i < 7; ++i) {
        if (!loadPicture(text[static_cast<std::size_t>(i)],
                         "write" + std::to_string(i + 1) + ".tga"))
            return fail("the text pictures cannot be read here");
        roles.push_back(textRolesOf(text[static_cast<std::size_t>(i)]));
    }
    SceneMotion motion;
    startSceneMotion(motion);
    std::vector<double> all, clear;
    std::string error;
    if (!forEachFrame(dir, log, "main", error, [&](std::size_t, const RgbImage& frame) {
            const TextContrast c = textContrast(luminanceOf(frame), stepSceneMotion(motion), roles);
            if (c.all == 0) return;
            all.push_back(c.all);
            clear.push_back(c.clear);
        }))
        return fail(error);
    for (Surface& s : text) releaseSurface(s);
    if (all.empty()) return fail("no text is seen in the main scene");
    std::printf("text on %zu main-scene frames:\n", all.size());
    for (auto* ratios : {&all, &clear}) {
        const auto share = [&](double limit) {
            return 100.0 *
                   static_cast<double>(std::count_if(ratios->begin(), ratios->end(),
                                                     [&](double r) { return r >= limit; })) /
                   static_cast<double>(ratios->size());
        };
        std::sort(ratios->begin(), ratios->end());
        std::printf(
            "  against %-34s 3:1 or more on %5.1f %%, 4.5:1 or more on %5.1f %%; median "
            "%.2f, lowest %.2f\n",
            ratios == &all ? "all its surroundings" : "surroundings clear of its trail", share(3.0),
            share(4.5), (*ratios)[ratios->size() / 2], ratios->front());
    }
    return 0;
}

int boxes(int frames) {
    Surface velkor, j1, j2, j3, tolvik;
    if (!loadPicture(velkor, "velkor.tga") || !loadPicture(j1, "j1.tga") ||
        !loadPicture(j2, "j2.tga") || !loadPicture(j3, "j3.tga") ||
        !loadPicture(tolvik, "tolvik.tga"))
        return fail("the pictures cannot be read here");
    const ScenePictures pictures{&velkor, {&j1, &j2, &j3}, &tolvik};
    for (int memory : {1, 10, 30}) {
        const BoxCuts c = countBoxCuts(pictures, frames, memory);
        std::printf("drawn within %2d frames: cut on %d of %d frames (%lld pixels), first at %d\n",
                    memory, c.framesWithCuts, frames, c.pixelsCut, c.firstFrameWithCut);
    }
    for (Surface* s : {&velkor, &j1, &j2, &j3, &tolvik}) releaseSurface(*s);
    return 0;
}

int shape(const std::string& name, double threshold) {
    Surface s;
    if (!loadPicture(s, name)) return fail(name + " cannot be read here");
    const ShapeSize size = shapeSize(s, threshold);
    std::printf("%s: %d x %d, its shape %.1f x %.1f pixels, on screen %.3f as tall as wide\n",
                name.c_str(), s.width, s.height, size.widthPixels, size.heightPixels,
                size.onScreenHeightOverWidth());
    releaseSurface(s);
    return 0;
}

int sound(const std::string& wav) {
    StereoSamples samples;
    std::string error;
    if (!readWav(wav, samples, error)) return fail(error);
    const SoundFigures f = measureSound(samples);
    std::printf(
        "%.1f s: integrated %.1f LUFS, peak %.2f dBFS, %zu samples at full scale, "
        "side %.1f dB against the middle\n",
        static_cast<double>(samples.left.size()) / samples.rateHz, f.integratedLufs, f.peakDbfs,
        f.fullScaleSamples, f.sideToMidDb);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    useUtf8Arguments(argc, argv);
    const std::vector<std::string> a(argv + 1, argv + argc);
    const std::size_t n = a.size();
    if (n == 1 && a[0] == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    try {
        if (n == 4 && a[0] == "flashes") return flashes(a[1], a[2], a[3]);
        if ((n == 3 || n == 4) && a[0] == "wcag") return wcag(a[1], a[2], n == 4 ? a[3] : "");
        if (n == 4 && a[0] == "difference") return difference(a[1], a[2], a[3]);
        if (n == 4 && a[0] == "grain") return grain(a[1], a[2], a[3]);
        if (n == 3 && a[0] == "contrast") return contrast(a[1], a[2]);
        if ((n == 1 || n == 2) && a[0] == "boxes") {
            const int frames = n == 2 ? std::stoi(a[1]) : 2700;
            if (frames > 0) return boxes(frames);
        }
        if (n == 3 && a[0] == "shape") return shape(a[1], std::stod(a[2]));
        if (n == 2 && a[0] == "sound") return sound(a[1]);
    } catch (const std::exception&) {
        // a number that is not one: the usage below says what is wanted
    }
    std::fputs(kUsage, stderr);
    return 2;
}
