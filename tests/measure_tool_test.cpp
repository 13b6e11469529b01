// vornitch-measure refuses what it cannot measure with one clear line.
#include <gtest/gtest.h>

#include <fstream>

#include "test_support.h"

namespace {

const std::string kMeasure = VORNITCH_MEASURE_TOOL;

class MeasureTool : public TempFolderTest {};

TEST_F(MeasureTool, RefusesWhatItCannotMeasure) {
    std::ofstream(path("log.tsv"))
        << "frame\tms\tphase\tposition\tcrc32\n0\t14.268\tintro\t0000\t0\n";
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
        {"sound log.tsv", 1, "log.tsv: not a WAV file"},
        {"sound not.wav", 1, "not.wav: no sound data in it"},
        {"boxes", 1, "the pictures cannot be read here"},
    };
    for (const auto& c : cases) {
        const ToolResult r = runTool(kMeasure + " " + c.arguments, folder);
        EXPECT_EQ(c.status, r.status) << c.arguments;
        EXPECT_NE(std::string::npos, r.err.find(c.message)) << c.arguments << ": " << r.err;
        EXPECT_EQ("", r.out) << c.arguments;
    }
}

}  // namespace
