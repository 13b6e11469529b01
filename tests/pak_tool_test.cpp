// The archive tool, on the default data set and on archives made here.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pak_fixture.h"
#include "tool_runner.h"

namespace {

const std::string kPak = VORNITCH_PAK_TOOL;
const std::string kData = VORNITCH_DATA_DIR;

class PakTool : public InTempDir {};

TEST_F(PakTool, DefaultSetPassesVerify) {
    const ToolResult r =
        runTool(kPak + " verify --index " + kData + "/index.dat --archive " + kData + "/gfx.pak");
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_NE(std::string::npos, r.out.find("13 entries")) << r.out;
}

TEST_F(PakTool, BuildExtractBuildGivesIdenticalFiles) {
    ToolResult r = runTool(kPak + " extract --index " + kData + "/index.dat --archive " + kData +
                           "/gfx.pak --to x");
    ASSERT_EQ(0, r.status) << r.err;
    std::string files;
    for (const char* name : {"j1", "j2", "j3", "cmap2", "velkor", "tolvik", "write1", "write2",
                             "write3", "write4", "write5", "write6", "write7"}) {
        EXPECT_TRUE(std::filesystem::exists(std::string("x/") + name + ".png")) << name;
        files += std::string(" x/") + name + ".tga";
    }
    r = runTool(kPak + " build --index again.dat --archive again.pak" + files);
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ(slurp(kData + "/index.dat"), slurp("again.dat"));
    EXPECT_EQ(slurp(kData + "/gfx.pak"), slurp("again.pak"));
}

TEST_F(PakTool, BuildTakesPngAndListShowsTheEntries) {
    ToolResult r = runTool(kPak + " extract --index " + kData + "/index.dat --archive " + kData +
                           "/gfx.pak --to x j1.tga velkor.tga");
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_FALSE(std::filesystem::exists("x/j2.png")) << "only the entries named";
    r = runTool(kPak + " build x/j1.png x/velkor.tga");
    ASSERT_EQ(0, r.status) << r.err;
    r = runTool(kPak + " list");
    EXPECT_EQ(0, r.status);
    EXPECT_NE(std::string::npos, r.out.find("j1.tga            15378          0  96 x 80"))
        << r.out;
    EXPECT_NE(std::string::npos, r.out.find("velkor.tga        12050      15378  128 x 47"))
        << r.out;
    // The PNG came back as the same 5:5:5 picture.
    EXPECT_EQ(slurp("x/j1.tga"), slurp("gfx.pak").substr(0, 15378));
}

struct Refusal {
    const char* file;
    const char* message;
};

TEST_F(PakTool, BuildRefusesBadNamesWithAClearMessage) {
    writeFile("ok.tga", makeTga(2, 2, {1, 2, 3, 4}));
    writeFile("thirteen_char.tga", makeTga(2, 2, {1, 2, 3, 4}));
    std::vector<Refusal> cases = {
        {"thirteen_char.tga", "longer than twelve characters"},
        {"ok.tga ok.tga", "given twice"},
        {"missing.tga", "cannot open"},
    };
#ifndef _WIN32  // no Windows file name holds '*'
    writeFile("st*r.tga", makeTga(2, 2, {1, 2, 3, 4}));
    cases.push_back({"'st*r.tga'", "holds '*'"});
#endif
    for (const Refusal& c : cases) {
        const ToolResult r = runTool(kPak + " build --index i.dat --archive a.pak " + c.file);
        EXPECT_NE(0, r.status) << c.file;
        EXPECT_NE(std::string::npos, r.err.find(c.message)) << c.file << ": " << r.err;
        EXPECT_FALSE(std::filesystem::exists("i.dat")) << c.file << ": nothing is written";
    }
}

TEST_F(PakTool, VerifyNamesEachProblem) {
    writePak({{"j1.tga", makeTga(3, 2, {1, 2, 3, 4, 5, 6})}, {"j1.tga", makeTga(1, 1, {0})}});
    Bytes archive = makeTga(3, 2, {1, 2, 3, 4, 5, 6});
    archive[12] = 40;  // 40 x 2 pixels cannot fit
    const Bytes second = makeTga(1, 1, {0});
    archive.insert(archive.end(), second.begin(), second.end());
    writeFile("gfx.pak", archive);
    const ToolResult r = runTool(kPak + " verify");
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find("do not fit")) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("given twice")) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("\"tolvik.tga\", which the demo asks for, is missing"))
        << r.err;
}

TEST_F(PakTool, EveryCommandHasHelpAndMistakesGoToStandardError) {
    for (const char* command : {"list", "extract", "build", "verify"}) {
        const ToolResult r = runTool(kPak + " " + command + " --help");
        EXPECT_EQ(0, r.status) << command;
        EXPECT_NE(std::string::npos, r.out.find(std::string("vornitch-pak ") + command)) << command;
    }
    ToolResult r = runTool(kPak + " frobnicate");
    EXPECT_EQ(2, r.status);
    EXPECT_NE(std::string::npos, r.err.find("unknown command")) << r.err;
    r = runTool(kPak + " list");  // no files here
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find("cannot open index.dat")) << r.err;
}

}  // namespace
