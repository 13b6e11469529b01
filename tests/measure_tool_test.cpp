// vornitch-measure refuses what it cannot measure with one clear line, and
// gives its flash verdict on a capture of known frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "build_paths.h"
#include "media/png_io.h"
#include "test_support.h"

namespace {

const std::string kMeasure = buildPaths::measureTool;

class MeasureTool : public TempFolderTest {};

// The log holds a single intro row and no pictures exist, so each refusal comes from a different
// step. Asking for main finds no rows, while intro, or wcag with no phase given, gets past the log
// and stops at the first picture.
TEST_F(MeasureTool, RefusesWhatItCannotMeasure) {
    std::ofstream(path("log.tsv"))
        << "frame\tms\tphase\tposition\tcrc32\n0\t14.268\tintro\t0000\t0\n";
    // Sixteen bytes: a RIFF/WAVE opening and the name of a fmt chunk, with no data chunk after it.
    // That sets it apart from log.tsv, which is refused as no WAV file.
    std::ofstream(path("not.wav")) << "RIFF....WAVEfmt ";
    const struct {
        const char* arguments;
        int status;
        const char* message;
    } cases[] = {
        {"", 2, "usage: vornitch-measure"},
        {"boxes 0", 2, "usage: vornitch-measure"},
        {"shape j1.tga bright", 2, "usage: vornitch-measure"},
        {"flashes out missing.tsv intro", 1, "missing.tsv: not a capture log"},
        {"flashes out log.tsv main", 1, "log.tsv: no main frames in it"},
        {"flashes out log.tsv intro", 1, "frame-000000.png"},
        {"wcag out missing.tsv", 1, "missing.tsv: not a capture log"},
        {"wcag out log.tsv main", 1, "log.tsv: no main frames in it"},
        {"wcag out log.tsv", 1, "frame-000000.png"},
        {"sound log.tsv", 1, "log.tsv: not a WAV file"},
        {"sound not.wav", 1, "not.wav: no sound data in it"},
        {"boxes", 1, "the pictures cannot be read here"},
    };
    // Wrong arguments exit with 2, unusable input with 1. Standard output must stay empty, so a
    // refusal can't be taken for a result.
    for (const auto& c : cases) {
        const ToolResult r = runTool(kMeasure + " " + c.arguments, folder);
        EXPECT_EQ(c.status, r.status) << c.arguments;
        EXPECT_NE(std::string::npos, r.err.find(c.message)) << c.arguments << ": " << r.err;
        EXPECT_EQ("", r.out) << c.arguments;
    }
}

// A capture written here: frames 0..N-1 of one grey level each, 1/70.086 s
// apart but for those `sameMomentAsNext` (presented in the moment the next
// one replaced it, as the main scene's last frame is by the still).
void writeCapture(const std::string& dir, const std::vector<std::uint8_t>& levels,
                  int sameMomentAsNext = -1) {
    std::filesystem::create_directories(dir);
    std::ofstream log(dir + ".tsv");
    log << "frame\tms\tphase\tposition\tcrc32\n";
    double ms = 14.268;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        RgbImage frame;
        frame.width = 320;
        frame.height = 200;
        frame.rgb.assign(320 * 200 * 3, levels[i]);
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06zu.png", i);
        std::string error;
        // An ASSERT returns only from this helper, which must therefore be void; the calling test
        // carries on.
        ASSERT_TRUE(writePng(dir + name, frame, error)) << error;
        log << i << "\t" << ms << "\tmain\t0000\t00000000\n";
        // Leaving the clock alone gives frame i and the one after it the same time, so frame i is
        // shown for no time at all.
        if (static_cast<int>(i) != sameMomentAsNext) ms += 1000.0 / 70.086;
    }
}

TEST_F(MeasureTool, SaysWhetherACapturePassesTheFlashFigure) {
    std::vector<std::uint8_t> flashing, steady(80, 40);
    // White for 9 frames, black for 8: 17 frames last about 0.243 s, so a little over four cycles
    // fit in a second.
    for (int i = 0; i < 80; ++i) flashing.push_back(i % 17 < 9 ? 255 : 0);
    // One white pulse would pass the verdict even if it were counted; the figure of 79 frames out
    // of 80 is what proves it was dropped.
    steady[30] = 255;  // never shown
    writeCapture(path("flashing"), flashing);
    writeCapture(path("steady"), steady, 30);
    const ToolResult fails = runTool(kMeasure + " wcag flashing flashing.tsv", folder);
    // A failing verdict is still a finished measurement, so the exit status is 0 and only the text
    // tells.
    EXPECT_EQ(0, fails.status) << fails.err;
    EXPECT_NE(std::string::npos,
              fails.out.find("general flashes: 4 in the worst second, field at 0,0"))
        << fails.out;
    EXPECT_NE(std::string::npos,
              fails.out.find("fails: 4 general and 0 red flashes in one second, more than 3\n"))
        << fails.out;
    const ToolResult passes = runTool(kMeasure + " wcag steady steady.tsv main", folder);
    EXPECT_EQ(0, passes.status) << passes.err;
    EXPECT_NE(std::string::npos, passes.out.find("main, 79 frames shown")) << passes.out;
    EXPECT_NE(std::string::npos,
              passes.out.find("passes: at most 3 general and 3 red flashes in any second\n"))
        << passes.out;
}

}  // namespace
