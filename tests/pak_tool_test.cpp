// The archive tool, on the default data set and on archives made here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/crc32.h"
#include "pak_fixture.h"
#include "test_support.h"

namespace {

const std::string kPak = VORNITCH_PAK_TOOL;
const std::string kData = VORNITCH_DATA_DIR;
const std::string kFixtures = VORNITCH_FIXTURES_DIR;

std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// A PNG that declares `width` x `height` RGB pixels and holds none of them.
Bytes pngHeaderOnly(std::uint32_t width, std::uint32_t height) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto put32 = [&png](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            png.push_back(static_cast<std::uint8_t>(v >> shift));
    };
    auto chunk = [&](const char* type, const Bytes& data) {
        put32(static_cast<std::uint32_t>(data.size()));
        const std::size_t typeAt = png.size();
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), data.begin(), data.end());
        put32(crc32Of(png.data() + typeAt, png.size() - typeAt));
    };
    Bytes header;
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            header.push_back(static_cast<std::uint8_t>(v >> shift));
    for (int b : {8, 2, 0, 0, 0}) header.push_back(static_cast<std::uint8_t>(b));  // 8-bit RGB
    chunk("IHDR", header);
    chunk("IDAT", {});
    chunk("IEND", {});
    return png;
}

class PakTool : public TempFolderTest {};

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

TEST_F(PakTool, VerifyReportsAWholeFramePictureOfAnotherSize) {
    const std::string dir = kFixtures + "/narrow-cmap2";
    const ToolResult r =
        runTool(kPak + " verify --index " + dir + "/index.dat --archive " + dir + "/gfx.pak");
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos,
              r.err.find("\"cmap2.tga\": the picture is 16 x 200; the presentation needs it "
                         "320 x 200"))
        << r.err;
}

TEST_F(PakTool, ANameHoldingANulByteIsReportedAndNotExtracted) {
    writePak({{std::string("a\0b.tga", 7), makeTga(1, 1, {0})}, {"ok.tga", makeTga(1, 1, {0})}});
    ToolResult r = runTool(kPak + " verify");
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find("entry 0 \"a\\x00b.tga\": the name holds a NUL byte"))
        << r.err;
    r = runTool(kPak + " extract --to x");
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find("\"a\\x00b.tga\" is not extracted")) << r.err;
    EXPECT_EQ(1u, lineCount(r.err)) << r.err;
    EXPECT_FALSE(std::filesystem::exists("x/a")) << "the name cut at its NUL";
    EXPECT_TRUE(std::filesystem::exists("x/ok.tga")) << "the other entries are extracted";
}

TEST_F(PakTool, ExtractToAPlaceThatCannotBeAFolderSaysSoOnOneLine) {
    writePak({{"ok.tga", makeTga(1, 1, {0})}});
    writeFile("file", {1});
    for (const char* to : {"file", "file/below", "/proc/vornitch-test"}) {
        const ToolResult r = runTool(kPak + " extract --to " + to);
        EXPECT_EQ(1, r.status) << to;
        EXPECT_EQ(0u, r.err.find(std::string("vornitch-pak: cannot make the folder ") + to))
            << to << ": " << r.err;
        EXPECT_EQ(1u, lineCount(r.err)) << to << ": " << r.err;
    }
}

TEST_F(PakTool, AFailedBuildLeavesTheOldPairAsItWas) {
    writePak({{"old.tga", makeTga(1, 1, {7})}});
    const std::string oldIndex = slurp("index.dat");
    writeFile("new.tga", makeTga(2, 1, {1, 2}));
    // The index could be written; the archive cannot.
    const ToolResult r = runTool(kPak + " build --force --archive missing/gfx.pak new.tga");
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find("cannot create missing/gfx.pak")) << r.err;
    EXPECT_EQ(oldIndex, slurp("index.dat"));
    for (const auto& entry : std::filesystem::directory_iterator("."))
        EXPECT_EQ(std::string::npos, entry.path().string().find(".partial")) << entry.path();
}

TEST_F(PakTool, BuildReplacesAPairOnlyWithForceAndNamesWhatThePresentationWillMiss) {
    writePak({{"old.tga", makeTga(1, 1, {7})}});
    const std::string oldIndex = slurp("index.dat"), oldArchive = slurp("gfx.pak");
    writeFile("j1.tga", makeTga(2, 1, {1, 2}));
    writeFile("cmap2.tga", makeTga(3, 2, {0, 0, 0, 0, 0, 0}));

    ToolResult r = runTool(kPak + " build j1.tga cmap2.tga");
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find("index.dat is already there; --force replaces it"))
        << r.err;
    EXPECT_EQ(oldIndex, slurp("index.dat"));
    EXPECT_EQ(oldArchive, slurp("gfx.pak"));

    r = runTool(kPak + " build --force j1.tga cmap2.tga");
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_NE(oldIndex, slurp("index.dat"));
    EXPECT_NE(std::string::npos,
              r.err.find("the picture is 3 x 2; the presentation needs it 320 x 200"))
        << r.err;
    for (const char* missing :
         {"j2.tga", "j3.tga", "velkor.tga", "tolvik.tga", "write1.tga", "write7.tga"})
        EXPECT_NE(std::string::npos, r.err.find(std::string("\"") + missing +
                                                "\", which the demo asks for, is missing"))
            << missing;
    EXPECT_EQ(std::string::npos, r.err.find("\"j1.tga\"")) << r.err;
    EXPECT_EQ(12u, lineCount(r.err)) << "11 missing, 1 of the wrong size: " << r.err;
}

TEST_F(PakTool, ReplaceSwapsOnePictureInPlaceAndKeepsEveryOtherByte) {
    writePak({{"a.tga", makeTga(1, 1, {7})},  // 20 bytes
              {"b.tga", makeTga(2, 1, {1, 2})},
              {"c.tga", makeTga(1, 2, {3, 4})}});
    const std::string before = slurp("gfx.pak");
    writeFile("new.tga", makeTga(3, 1, {5, 6, 7}));
    // The entry is what build makes of the same file.
    ASSERT_EQ(0, runTool(kPak + " build --index one.dat --archive one.pak new.tga").status);
    const std::string entry = slurp("one.pak");

    const ToolResult r = runTool(kPak + " replace b.tga new.tga");
    ASSERT_EQ(0, r.status) << r.err;
    const std::string after = slurp("gfx.pak");
    EXPECT_EQ(before.substr(0, 20), after.substr(0, 20)) << "a.tga as it was";
    EXPECT_EQ(entry, after.substr(20, entry.size()));
    EXPECT_EQ(before.substr(42), after.substr(20 + entry.size())) << "c.tga as it was";
    const std::string listed = runTool(kPak + " list").out;
    EXPECT_LT(listed.find("a.tga"), listed.find("b.tga"));
    EXPECT_LT(listed.find("b.tga"), listed.find("c.tga"));
    EXPECT_NE(std::string::npos, listed.find("3 x 1")) << listed;
}

TEST_F(PakTool, AReplaceItCannotMakeLeavesThePairAsItWas) {
    writePak({{"a.tga", makeTga(1, 1, {7})}, {"b.tga", makeTga(2, 1, {1, 2})}});
    writeFile("new.tga", makeTga(3, 1, {5, 6, 7}));
    writeFile("new.bmp", makeTga(3, 1, {5, 6, 7}));
    writeFile("cut.tga", Bytes(10, 0));
    const std::string index = slurp("index.dat"), archive = slurp("gfx.pak");
    const struct {
        const char* args;
        const char* says;
    } cases[] = {
        {"x.tga new.tga", "no entry named \"x.tga\""},
        {"b.tga new.bmp", "new.bmp: not a .tga or .png file"},
        {"b.tga cut.tga", "cut.tga: "},
        {"b.tga gone.png", "gone.png"},
        {"b.tga", "replace needs the entry's NAME and a TGA or PNG FILE"},
    };
    for (const auto& c : cases) {
        const ToolResult r = runTool(kPak + " replace " + c.args);
        EXPECT_EQ(1, r.status) << c.args;
        EXPECT_EQ(0u, r.err.find(std::string("vornitch-pak: ") + c.says)) << r.err;
        EXPECT_EQ(1u, lineCount(r.err)) << r.err;
        EXPECT_EQ(index, slurp("index.dat")) << c.args;
        EXPECT_EQ(archive, slurp("gfx.pak")) << c.args;
    }
    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(".")) files += e.is_regular_file();
    EXPECT_EQ(5u, files) << "no temporary file left behind";
}

TEST_F(PakTool, WithoutIndexAndArchiveItReadsWhereVornitchFindsItsData) {
    std::filesystem::create_directory("elsewhere");
    for (const char* name : {"index.dat", "gfx.pak"})
        std::filesystem::copy_file(kData + "/" + name, std::string("elsewhere/") + name);
    for (const std::string& command :
         {kPak + " list --data elsewhere", "env VORNITCH_DATA=elsewhere " + kPak + " list"}) {
        const ToolResult r = runTool(command);
        EXPECT_EQ(0, r.status) << command << r.err;
        EXPECT_NE(std::string::npos, r.out.find("cmap2.tga")) << command;
    }
    if (std::filesystem::exists(VORNITCH_INSTALLED_DATA_DIR)) return;  // found there
    const ToolResult r = runTool("env -u VORNITCH_DATA " + kPak + " verify");
    EXPECT_EQ(1, r.status);
    EXPECT_EQ(0u, r.err.find("vornitch-pak: no data files (index.dat, gfx.pak) in ")) << r.err;
    EXPECT_EQ(1u, lineCount(r.err)) << r.err;
}

TEST_F(PakTool, AnEndlessIndexIsRefusedOnOneLine) {
    writePak({{"ok.tga", makeTga(1, 1, {0})}});
    for (const char* command : {"list", "verify", "extract --to x"}) {
        const ToolResult r = runTool(kPak + " " + command + " --index /dev/zero");
        EXPECT_EQ(1, r.status) << command;
        EXPECT_NE(std::string::npos,
                  r.err.find("/dev/zero is longer than an index of gfx.pak (20 bytes) can be"))
            << command << ": " << r.err;
        EXPECT_EQ(1u, lineCount(r.err)) << command << ": " << r.err;
    }
}

TEST_F(PakTool, APictureDeclaringTooManyPixelsIsRefusedBeforeItIsRead) {
    writeFile("huge.png", pngHeaderOnly(30000, 30000));
    Bytes tga = makeTga(1, 1, {0});
    tga[12] = 0x30, tga[13] = 0x75, tga[14] = 0x30, tga[15] = 0x75;  // 30000 x 30000
    writeFile("huge.tga", tga);
    for (const char* file : {"huge.png", "huge.tga"}) {
        const ToolResult r = runTool(kPak + std::string(" build ") + file);
        EXPECT_EQ(1, r.status) << file;
        EXPECT_NE(std::string::npos,
                  r.err.find("30000 x 30000 pixels is more than the 16777216 a picture may have"))
            << file << ": " << r.err;
        EXPECT_FALSE(std::filesystem::exists("index.dat")) << file;
    }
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
    r = runTool(kPak + " list --index index.dat");  // no files here
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find("cannot open index.dat")) << r.err;
}

}  // namespace
