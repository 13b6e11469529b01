// The archive tool, on the default data set and on archives made here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "assets/pak_inspect.h"
#include "build_paths.h"
#include "env_var.h"
#include "media/crc32.h"
#include "pak_fixture.h"
#include "test_support.h"

namespace {

// These go into the command strings as they stand. The tool is run in the test's folder, so
// relative names in a command, such as x or again.dat, are found again through path().
const std::string kPak = buildPaths::pakTool;
const std::string kData = buildPaths::dataDir;
const std::string kFixtures = buildPaths::fixturesDir;

// Counts line ends, so a last line without one is not counted. A count of 1 therefore also shows
// that the message was ended properly.
std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// A PNG that declares `width` x `height` RGB pixels and holds none of them.
Bytes pngHeaderOnly(std::uint32_t width, std::uint32_t height) {
    // The eight signature bytes that open every PNG file.
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // PNG numbers are stored high byte first, the reverse of the index records and TGA headers
    // made in pak_fixture.h.
    auto put32 = [&png](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            png.push_back(static_cast<std::uint8_t>(v >> shift));
    };
    // A chunk is its data length, a four-letter type, the data and a CRC. The CRC covers type and
    // data but not the length, so the start of the type is noted; it is kept as an index because
    // growing the vector can move its bytes.
    auto chunk = [&](const char* type, const Bytes& data) {
        put32(static_cast<std::uint32_t>(data.size()));
        const std::size_t typeAt = png.size();
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), data.begin(), data.end());
        put32(crc32Of(png.data() + typeAt, png.size() - typeAt));
    };
    // The IHDR data is 13 bytes: width and height at four each, then five single bytes.
    Bytes header;
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            header.push_back(static_cast<std::uint8_t>(v >> shift));
    for (int b : {8, 2, 0, 0, 0}) header.push_back(static_cast<std::uint8_t>(b));  // 8-bit RGB
    chunk("IHDR", header);
    // The data chunk is there but empty, with a right CRC, so a reader that gets as far as the
    // pixels would find none.
    chunk("IDAT", {});
    chunk("IEND", {});
    return png;
}

class PakTool : public TempFolderTest {};

TEST_F(PakTool, DefaultSetPassesVerify) {
    const ToolResult r = runTool(
        kPak + " verify --index " + kData + "/index.dat --archive " + kData + "/gfx.pak", folder);
    // The tool's messages are streamed into the checks throughout, so a failed run shows its own
    // explanation.
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_NE(std::string::npos, r.out.find("13 entries")) << r.out;
}

// An empty name, or a name a command would pass over, is refused on one
// line: it would quietly mean the default data, or nothing.
TEST_F(PakTool, ArgumentsThatWouldChangeNothingAreRefused) {
    const struct {
        const char* args;
        const char* error;
    } cases[] = {
        {"list --index \"\"", "--index needs a non-empty name"},
        {"verify --data \"\"", "--data needs a non-empty name"},
        {"extract --to \"\"", "--to needs a non-empty name"},
        {"list j1.tga", "list takes no names: j1.tga"},
        {"verify extra", "verify takes no names: extra"},
    };
    // The exact status is left open here; what counts is that it is not 0 and that one line of
    // error names the argument.
    for (const auto& c : cases) {
        const ToolResult r = runTool(kPak + " " + c.args, folder);
        EXPECT_NE(0, r.status) << c.args;
        EXPECT_NE(std::string::npos, r.err.find(c.error)) << c.args << ": " << r.err;
        EXPECT_EQ(1, std::count(r.err.begin(), r.err.end(), '\n')) << r.err;
    }
}

// The usage and each command's help fit a Windows console: a line of 80
// columns there leaves an empty one after it.
TEST_F(PakTool, EveryHelpFitsSeventyNineColumns) {
    for (const char* args : {"--help", "list --help", "extract --help", "build --help",
                             "replace --help", "verify --help"}) {
        const ToolResult r = runTool(kPak + " " + args, folder);
        EXPECT_EQ(0, r.status) << args;
        // getline drops the line end, so size() is the width of the text alone, and 79 characters
        // still pass.
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
    }
}

// A round trip through separate picture files must lose nothing, neither pixels nor names nor
// order.
TEST_F(PakTool, BuildExtractBuildGivesIdenticalFiles) {
    ToolResult r = runTool(
        kPak + " extract --index " + kData + "/index.dat --archive " + kData + "/gfx.pak --to x",
        folder);
    ASSERT_EQ(0, r.status) << r.err;
    std::string files;
    // The names stand in the order of the archive's entries. The index holds no offsets and the
    // archive is the entries end to end, so building in another order would give different bytes
    // even with every picture intact.
    for (const char* name : {"j1", "j2", "j3", "cmap2", "velkor", "tolvik", "write1", "write2",
                             "write3", "write4", "write5", "write6", "write7"}) {
        // Each entry comes out twice, as .png and as .tga. The PNG is only looked for here; the
        // TGA is what goes back into the build.
        EXPECT_TRUE(std::filesystem::exists(path(std::string("x/") + name + ".png"))) << name;
        files += std::string(" x/") + name + ".tga";
    }
    r = runTool(kPak + " build --index again.dat --archive again.pak" + files, folder);
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ(slurp(kData + "/index.dat"), slurp(path("again.dat")));
    EXPECT_EQ(slurp(kData + "/gfx.pak"), slurp(path("again.pak")));
}

TEST_F(PakTool, BuildTakesPngAndListShowsTheEntries) {
    ToolResult r = runTool(kPak + " extract --index " + kData + "/index.dat --archive " + kData +
                               "/gfx.pak --to x j1.tga velkor.tga",
                           folder);
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_FALSE(std::filesystem::exists(path("x/j2.png"))) << "only the entries named";
    // Without --index and --archive the pair is written as index.dat and gfx.pak in the folder the
    // tool runs in, where the list below reads it. One input is a PNG and the other a TGA, and
    // both become .tga entries.
    r = runTool(kPak + " build x/j1.png x/velkor.tga", folder);
    ASSERT_EQ(0, r.status) << r.err;
    r = runTool(kPak + " list", folder);
    EXPECT_EQ(0, r.status);
    // The columns are name, size, offset and picture size. 96 x 80 pixels at two bytes plus an
    // 18-byte header are 15378, which is also where velkor.tga starts; 128 x 47 gives 12050 in the
    // same way.
    EXPECT_NE(std::string::npos, r.out.find("j1.tga            15378          0  96 x 80"))
        << r.out;
    EXPECT_NE(std::string::npos, r.out.find("velkor.tga        12050      15378  128 x 47"))
        << r.out;
    // The PNG came back as the same 5:5:5 picture.
    EXPECT_EQ(slurp(path("x/j1.tga")), slurp(path("gfx.pak")).substr(0, 15378));
}

struct Refusal {
    const char* file;
    const char* message;
};

// An index record has twelve bytes for a name and fills the rest with '*', which is why a longer
// name or one holding '*' cannot be stored.
TEST_F(PakTool, BuildRefusesBadNamesWithAClearMessage) {
    writeFile(path("ok.tga"), makeTga(2, 2, {1, 2, 3, 4}));
    writeFile(path("thirteen_char.tga"), makeTga(2, 2, {1, 2, 3, 4}));
    std::vector<Refusal> cases = {
        {"thirteen_char.tga", "longer than twelve characters"},
        {"ok.tga ok.tga", "given twice"},
        {"missing.tga", "cannot open"},
    };
#ifndef _WIN32  // no Windows file name holds '*'
    writeFile(path("st*r.tga"), makeTga(2, 2, {1, 2, 3, 4}));
    // The quotes keep the shell from taking the '*' as a pattern.
    cases.push_back({"'st*r.tga'", "holds '*'"});
#endif
    for (const Refusal& c : cases) {
        const ToolResult r =
            runTool(kPak + " build --index i.dat --archive a.pak " + c.file, folder);
        EXPECT_NE(0, r.status) << c.file;
        EXPECT_NE(std::string::npos, r.err.find(c.message)) << c.file << ": " << r.err;
        // One bad name stops the whole build, so no half-made index may appear. The cases can
        // share the output names because none of them creates one.
        EXPECT_FALSE(std::filesystem::exists(path("i.dat"))) << c.file << ": nothing is written";
    }
}

// Verify must go on after the first problem: one run has to report a picture too large for its
// entry, a repeated name and the entries the demo lacks.
TEST_F(PakTool, VerifyNamesEachProblem) {
    writePak(folder,
             {{"j1.tga", makeTga(3, 2, {1, 2, 3, 4, 5, 6})}, {"j1.tga", makeTga(1, 1, {0})}});
    Bytes archive = makeTga(3, 2, {1, 2, 3, 4, 5, 6});
    // Byte 12 is the low byte of the width. 40 x 2 pixels need 160 bytes where the entry has 12;
    // its length of 30 is unchanged, so the index written above still fits and only the picture is
    // wrong.
    archive[12] = 40;  // 40 x 2 pixels cannot fit
    const Bytes second = makeTga(1, 1, {0});
    archive.insert(archive.end(), second.begin(), second.end());
    writeFile(path("gfx.pak"), archive);
    const ToolResult r = runTool(kPak + " verify", folder);
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find("do not fit")) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("given twice")) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("\"tolvik.tga\", which the demo asks for, is missing"))
        << r.err;
}

// An empty index is said as such first, not as an archive whose bytes all
// come after its last entry.
TEST_F(PakTool, VerifySaysAnEmptyIndexFirst) {
    writeFile(path("index.dat"), Bytes{});
    writeFile(path("gfx.pak"), makeTga(3, 2, {1, 2, 3, 4, 5, 6}));
    const ToolResult r = runTool(kPak + " verify", folder);
    EXPECT_EQ(1, r.status);
    // Found at position 0 means it is the first thing printed, not just somewhere in the output.
    EXPECT_EQ(0u, r.err.find("vornitch-pak: index.dat is empty: it names no picture\n")) << r.err;
    EXPECT_EQ(std::string::npos, r.err.find("after its last entry")) << r.err;
}

TEST_F(PakTool, VerifyReportsAWholeFramePictureOfAnotherSize) {
    // This pair comes from the fixtures folder; its cmap2.tga has the full height and too small a
    // width, so checking the height alone would let it pass.
    const std::string dir = kFixtures + "/narrow-cmap2";
    const ToolResult r = runTool(
        kPak + " verify --index " + dir + "/index.dat --archive " + dir + "/gfx.pak", folder);
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos,
              r.err.find("\"cmap2.tga\": the picture is 16 x 200; the presentation needs it "
                         "320 x 200"))
        << r.err;
}

TEST_F(PakTool, ANameHoldingANulByteIsReportedAndNotExtracted) {
    // The length of 7 is given because a string made from the bare literal would end at the NUL
    // and hold just "a". Messages print the byte as \x00, so the name can be read in full.
    writePak(folder,
             {{std::string("a\0b.tga", 7), makeTga(1, 1, {0})}, {"ok.tga", makeTga(1, 1, {0})}});
    ToolResult r = runTool(kPak + " verify", folder);
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find("entry 0 \"a\\x00b.tga\": the name holds a NUL byte"))
        << r.err;
    r = runTool(kPak + " extract --to x", folder);
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find("\"a\\x00b.tga\" is not extracted")) << r.err;
    EXPECT_EQ(1u, lineCount(r.err)) << r.err;
    // Handing the name to a system call as a C string would cut it there and create x/a.
    EXPECT_FALSE(std::filesystem::exists(path("x/a"))) << "the name cut at its NUL";
    EXPECT_TRUE(std::filesystem::exists(path("x/ok.tga"))) << "the other entries are extracted";
}

// What would leave --to, or land somewhere else, on any system: refused on
// every system, since an archive made on one is extracted on another.
TEST_F(PakTool, ExtractRefusesNamesThatLandElsewhereOnAnySystem) {
    // Case, extension and a blank before the dot do not hide a device name: CON, nul.tga and "Com1
    // .tga" are all refused.
    const std::vector<Refusal> cases = {
        {"..\\up.tga", "holds a '\\'"},
        {"\\root.tga", "holds a '\\'"},
        {"C:drive.tga", "holds a ':'"},
        {"CON", "a Windows device's"},
        {"nul.tga", "a Windows device's"},
        {"Com1 .tga", "a Windows device's"},
        {"lpt9.tga", "a Windows device's"},
        {"dot.tga.", "ends in a dot or a blank"},
        {"blank.tga ", "ends in a dot or a blank"},
        {"a?b.tga", "a character Windows does not allow"},
        {"a\tb.tga", "a character Windows does not allow"},
    };
    std::vector<PakEntry> entries;
    for (const Refusal& c : cases) entries.push_back({c.file, makeTga(1, 1, {0})});
    entries.push_back({"com10.tga", makeTga(1, 1, {0})});  // not a device: COM1 to COM9 are
    writePak(folder, entries);
    const ToolResult r = runTool(kPak + " extract --to x", folder);
    EXPECT_EQ(1, r.status);
    for (const Refusal& c : cases) {
        // The tab and the backslashes may be printed in another form, so the expected line is made
        // with the same printableName the tool's header offers.
        const std::string line = "\"" + printableName(c.file) + "\" is not extracted: its name ";
        const std::size_t at = r.err.find(line);
        ASSERT_NE(std::string::npos, at) << c.file << ": " << r.err;
        // The search stays within this entry's own line. Several cases share a message, and a
        // match on a neighbour's line would hide a wrong reason here.
        EXPECT_NE(std::string::npos, r.err.substr(at, r.err.find('\n', at) - at).find(c.message))
            << c.file << ": " << r.err;
    }
    // One line for each refused name and none for com10.tga.
    EXPECT_EQ(cases.size(), lineCount(r.err)) << r.err;
    std::vector<std::string> made;
    // The walk covers the whole test folder and not just x, so a file that climbed out of x is
    // found too. The order of a directory walk is not fixed, hence the sort before comparing.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            made.push_back(entry.path().lexically_relative(folder).generic_string());
    std::sort(made.begin(), made.end());
    const std::vector<std::string> expected = {"gfx.pak", "index.dat", "x/com10.png",
                                               "x/com10.tga"};
    EXPECT_EQ(expected, made);
}

TEST_F(PakTool, ExtractToAPlaceThatCannotBeAFolderSaysSoOnOneLine) {
    writePak(folder, {{"ok.tga", makeTga(1, 1, {0})}});
    writeFile(path("file"), {1});
    // A regular file in the folder's place, a folder below a regular file, and a path under /proc,
    // where Linux lets no one make a folder.
    for (const char* to : {"file", "file/below", "/proc/vornitch-test"}) {
        const ToolResult r = runTool(kPak + " extract --to " + to, folder);
        EXPECT_EQ(1, r.status) << to;
        EXPECT_EQ(0u, r.err.find(std::string("vornitch-pak: cannot make the folder ") + to))
            << to << ": " << r.err;
        EXPECT_EQ(1u, lineCount(r.err)) << to << ": " << r.err;
    }
}

TEST_F(PakTool, AFailedBuildLeavesTheOldPairAsItWas) {
    writePak(folder, {{"old.tga", makeTga(1, 1, {7})}});
    const std::string oldIndex = slurp(path("index.dat"));
    writeFile(path("new.tga"), makeTga(2, 1, {1, 2}));
    // The index could be written; the archive cannot.
    const ToolResult r = runTool(kPak + " build --force --archive missing/gfx.pak new.tga", folder);
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find("cannot create missing/gfx.pak")) << r.err;
    EXPECT_EQ(oldIndex, slurp(path("index.dat")));
    // The new index may have been started under a temporary name before the archive failed, so
    // none may be left over.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(std::string::npos, entry.path().string().find(".partial")) << entry.path();
}

TEST_F(PakTool, BuildReplacesAPairOnlyWithForceAndNamesWhatThePresentationWillMiss) {
    writePak(folder, {{"old.tga", makeTga(1, 1, {7})}});
    const std::string oldIndex = slurp(path("index.dat")), oldArchive = slurp(path("gfx.pak"));
    writeFile(path("j1.tga"), makeTga(2, 1, {1, 2}));
    writeFile(path("cmap2.tga"), makeTga(3, 2, {0, 0, 0, 0, 0, 0}));

    // Without --force the pair stays byte for byte, though both new pictures could be read.
    ToolResult r = runTool(kPak + " build j1.tga cmap2.tga", folder);
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find("index.dat is already there; --force replaces it"))
        << r.err;
    EXPECT_EQ(oldIndex, slurp(path("index.dat")));
    EXPECT_EQ(oldArchive, slurp(path("gfx.pak")));

    r = runTool(kPak + " build --force j1.tga cmap2.tga", folder);
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_NE(oldIndex, slurp(path("index.dat")));
    // A wrong size and missing pictures are notes here, not errors: the build still ends with 0
    // and writes the pair. The same findings make verify end with 1.
    EXPECT_NE(std::string::npos,
              r.err.find("the picture is 3 x 2; the presentation needs it 320 x 200"))
        << r.err;
    for (const char* missing :
         {"j2.tga", "j3.tga", "velkor.tga", "tolvik.tga", "write1.tga", "write7.tga"})
        EXPECT_NE(std::string::npos, r.err.find(std::string("\"") + missing +
                                                "\", which the demo asks for, is missing"))
            << missing;
    // j1.tga is only 2 x 1, yet nothing is said of it.
    EXPECT_EQ(std::string::npos, r.err.find("\"j1.tga\"")) << r.err;
    // The demo asks for thirteen pictures and two are given, which leaves 11, and the last line is
    // cmap2.tga's size.
    EXPECT_EQ(12u, lineCount(r.err)) << "11 missing, 1 of the wrong size: " << r.err;
}

TEST_F(PakTool, ReplaceSwapsOnePictureInPlaceAndKeepsEveryOtherByte) {
    // The entries take 20, 22 and 22 bytes, so b.tga covers bytes 20 to 41 and c.tga starts at 42.
    writePak(folder, {{"a.tga", makeTga(1, 1, {7})},  // 20 bytes
                      {"b.tga", makeTga(2, 1, {1, 2})},
                      {"c.tga", makeTga(1, 2, {3, 4})}});
    const std::string before = slurp(path("gfx.pak"));
    writeFile(path("new.tga"), makeTga(3, 1, {5, 6, 7}));
    // The entry is what build makes of the same file.
    ASSERT_EQ(0, runTool(kPak + " build --index one.dat --archive one.pak new.tga", folder).status);
    // An archive of one entry is that entry's bytes and nothing else, so the file serves as the
    // expected b.tga.
    const std::string entry = slurp(path("one.pak"));

    const ToolResult r = runTool(kPak + " replace b.tga new.tga", folder);
    ASSERT_EQ(0, r.status) << r.err;
    const std::string after = slurp(path("gfx.pak"));
    EXPECT_EQ(before.substr(0, 20), after.substr(0, 20)) << "a.tga as it was";
    EXPECT_EQ(entry, after.substr(20, entry.size()));
    // The new b.tga is 18 + 6 = 24 bytes, two more than the old one, so c.tga moves from 42 to 44
    // with its bytes unchanged.
    EXPECT_EQ(before.substr(42), after.substr(20 + entry.size())) << "c.tga as it was";
    const std::string listed = runTool(kPak + " list", folder).out;
    // The order of the listing shows that the entry kept its place and was not taken out and added
    // at the end.
    EXPECT_LT(listed.find("a.tga"), listed.find("b.tga"));
    EXPECT_LT(listed.find("b.tga"), listed.find("c.tga"));
    EXPECT_NE(std::string::npos, listed.find("3 x 1")) << listed;
}

TEST_F(PakTool, AReplaceItCannotMakeLeavesThePairAsItWas) {
    writePak(folder, {{"a.tga", makeTga(1, 1, {7})},
                      {"b.tga", makeTga(2, 1, {1, 2})},
                      {"cmap2.tga", makeTga(320, 200, std::vector<std::uint16_t>(64000, 3))}});
    writeFile(path("new.tga"), makeTga(3, 1, {5, 6, 7}));
    writeFile(path("small.tga"), makeTga(100, 100, std::vector<std::uint16_t>(10000, 4)));
    // A sound TGA under a .bmp name: it is refused for its extension, whatever it holds.
    writeFile(path("new.bmp"), makeTga(3, 1, {5, 6, 7}));
    // Ten bytes are fewer than the 18 of a TGA header.
    writeFile(path("cut.tga"), Bytes(10, 0));
    const std::string index = slurp(path("index.dat")), archive = slurp(path("gfx.pak"));
    const struct {
        const char* args;
        const char* says;
    } cases[] = {
        {"x.tga new.tga", "no entry named \"x.tga\""},
        {"b.tga new.bmp", "new.bmp: not a .tga or .png file"},
        {"b.tga cut.tga", "cut.tga: "},
        {"b.tga gone.png", "gone.png"},
        {"b.tga", "replace needs the entry's NAME and a TGA or PNG FILE"},
        // What verify refuses: the rippling picture must be a whole frame.
        {"cmap2.tga small.tga",
         "small.tga cannot replace \"cmap2.tga\": the picture is 100 x 100; the presentation "
         "needs it 320 x 200; nothing is written"},
    };
    for (const auto& c : cases) {
        const ToolResult r = runTool(kPak + " replace " + c.args, folder);
        EXPECT_EQ(1, r.status) << c.args;
        // The message has to come first and be the only line, so no note or second error may go
        // with it.
        EXPECT_EQ(0u, r.err.find(std::string("vornitch-pak: ") + c.says)) << r.err;
        EXPECT_EQ(1u, lineCount(r.err)) << r.err;
        EXPECT_EQ(index, slurp(path("index.dat"))) << c.args;
        EXPECT_EQ(archive, slurp(path("gfx.pak"))) << c.args;
    }
    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder)) files += e.is_regular_file();
    // The six are index.dat, gfx.pak and the four inputs written above.
    EXPECT_EQ(6u, files) << "no temporary file left behind";
}

// Only the first entry of a name is ever read, so only it is extracted,
// and a name asked twice is extracted once.
TEST_F(PakTool, ExtractWritesTheFirstEntryOfANameOnce) {
    const std::string dup =
        " --index " + kFixtures + "/dup-name/dup.dat --archive " + kFixtures + "/dup-name/dup.pak";
    // The first entry is as long as the default j1.tga, 15378 bytes, so cutting the archive there
    // leaves out the second entry of that name.
    const std::string first = slurp(kFixtures + "/dup-name/dup.pak").substr(0, 15378);
    const std::string defaults = " --index " + kData + "/index.dat --archive " + kData + "/gfx.pak";
    const struct {
        std::string args;
        std::string tga;  // what x/j1.tga must hold
        // Lines expected on standard error. A repeated entry in the archive earns a note; a name
        // repeated on the command line does not, as the last case shows with the default data.
        std::size_t notes;
    } cases[] = {
        {dup, first, 1},
        {dup + " j1.tga", first, 1},
        {dup + " j1.tga j1.tga", first, 1},
        {defaults + " j1.tga j1.tga", slurp(kData + "/gfx.pak").substr(0, 15378), 0},
    };
    for (const auto& c : cases) {
        // Files left by the case before would let a run that extracts nothing pass.
        std::filesystem::remove_all(path("x"));
        const ToolResult r = runTool(kPak + " extract --to x" + c.args, folder);
        EXPECT_EQ(0, r.status) << c.args << ": " << r.err;
        EXPECT_EQ(c.tga, slurp(path("x/j1.tga"))) << c.args;
        EXPECT_TRUE(std::filesystem::exists(path("x/j1.png"))) << c.args;
        EXPECT_EQ(c.notes, lineCount(r.err)) << c.args << ": " << r.err;
        if (c.notes != 0) {
            // Entries are counted from 0, so entry 1 is the second j1.tga. The note leaves the
            // status at 0.
            EXPECT_EQ(0u, r.err.find("vornitch-pak: note: entry 1 \"j1.tga\" is not extracted: "
                                     "the name is given twice; only the first is ever read"))
                << r.err;
        }
    }
}

// Entries past the end of a cut archive are marked with why, not shown as
// pictures of 0 x 0.
TEST_F(PakTool, ListMarksEntriesPastTheEndOfACutArchive) {
    writePak(folder, {{"a.tga", makeTga(1, 1, {7})},
                      {"b.tga", makeTga(2, 1, {1, 2})},
                      {"c.tga", makeTga(1, 2, {3, 4})}});
    const std::string whole = slurp(path("gfx.pak"));
    // 40 bytes are kept. b.tga runs from 20 to 42, so its 18-byte header is whole and its size can
    // be shown, but its last two bytes are gone. c.tga would start at 42, past the end, so there
    // is no header to read a size from.
    writeFile(path("gfx.pak"), Bytes(whole.begin(), whole.begin() + 20 + 20));  // b.tga cut
    const ToolResult r = runTool(kPak + " list", folder);
    // Damage is part of what list shows and not a failure of the command, so the status stays 0.
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_NE(std::string::npos, r.out.find("a.tga                20          0  1 x 1\n"))
        << r.out;
    EXPECT_NE(std::string::npos,
              r.out.find("b.tga                22         20  2 x 1  (unreadable: runs past the "
                         "end of the archive)\n"))
        << r.out;
    EXPECT_NE(std::string::npos,
              r.out.find("c.tga                22         42  -  (unreadable: no full image "
                         "header inside the archive)\n"))
        << r.out;
    EXPECT_EQ(std::string::npos, r.out.find("0 x 0")) << r.out;
}

// A TGA header's sides are unsigned 16-bit numbers: 0xFFFF is 65535 in
// every message and listing, never -1.
TEST_F(PakTool, SizesArePrintedAsTheHeaderStoresThem) {
    Bytes wide = makeTga(1, 1, {0});
    // Bytes 12 and 13 are the width, low byte first. Read as a signed 16-bit number, 0xFFFF would
    // be -1.
    wide[12] = 0xFF, wide[13] = 0xFF;  // 65535 x 1
    writeFile(path("wide.tga"), wide);
    writePak(folder, {{"wide.tga", wide}});
    const struct {
        const char* command;
        const char* says;
    } cases[] = {
        {"build --index n.dat --archive n.pak wide.tga",
         "wide.tga: 65535 x 1 pixels: a side is longer than 32767"},
        {"verify", "entry 0 \"wide.tga\": size 65535 x 1"},
        {"list", "65535 x 1  (unreadable: size 65535 x 1)"},
    };
    for (const auto& c : cases) {
        const ToolResult r = runTool(kPak + " " + c.command, folder);
        // The listing goes to standard output and the other two complaints to standard error, so
        // both are searched as one text. The status is not checked, since it differs between the
        // commands.
        EXPECT_NE(std::string::npos, (r.out + r.err).find(c.says))
            << c.command << ": " << r.out << r.err;
        EXPECT_EQ(std::string::npos, (r.out + r.err).find("-1")) << c.command << ": " << r.err;
    }
}

TEST_F(PakTool, WithoutIndexAndArchiveItReadsWhereVornitchFindsItsData) {
    std::filesystem::create_directory(path("elsewhere"));
    for (const char* name : {"index.dat", "gfx.pak"})
        std::filesystem::copy_file(kData + "/" + name, path(std::string("elsewhere/") + name));
    // The variable is set here and taken by the child: no shell's own way
    // of setting one, so that the same test runs under cmd.exe.
    for (const bool byVariable : {false, true}) {
        if (byVariable) setEnvVar("VORNITCH_DATA", "elsewhere");
        const std::string command = kPak + (byVariable ? " list" : " list --data elsewhere");
        const ToolResult r = runTool(command, folder);
        // Cleared straight after the run, since a variable of the test process would reach every
        // tool started later, including the verify below that must find no data.
        unsetEnvVar("VORNITCH_DATA");
        EXPECT_EQ(0, r.status) << command << r.err;
        EXPECT_NE(std::string::npos, r.out.find("cmap2.tga")) << command;
    }
    // With nothing named, the installed data folder is one of the places searched, so the failure
    // below can only be expected where that folder does not exist.
    if (std::filesystem::exists(buildPaths::installedDataDir)) return;  // found there
    const ToolResult r = runTool(kPak + " verify", folder);
    EXPECT_EQ(1, r.status);
    EXPECT_EQ(0u, r.err.find("vornitch-pak: no data files (index.dat, gfx.pak) in ")) << r.err;
    EXPECT_EQ(1u, lineCount(r.err)) << r.err;
}

TEST_F(PakTool, AnEndlessIndexIsRefusedOnOneLine) {
    writePak(folder, {{"ok.tga", makeTga(1, 1, {0})}});
    for (const char* command : {"list", "verify", "extract --to x"}) {
        const ToolResult r = runTool(kPak + " " + command + " --index /dev/zero", folder);
        EXPECT_EQ(1, r.status) << command;
        // The limit comes from the archive: an index for 20 bytes can only be so long, which lets
        // the tool stop reading a file that has no end.
        EXPECT_NE(std::string::npos,
                  r.err.find("/dev/zero is longer than an index of gfx.pak (20 bytes) can be"))
            << command << ": " << r.err;
        EXPECT_EQ(1u, lineCount(r.err)) << command << ": " << r.err;
    }
}

TEST_F(PakTool, APictureDeclaringTooManyPixelsIsRefusedBeforeItIsRead) {
    writeFile(path("huge.png"), pngHeaderOnly(30000, 30000));
    Bytes tga = makeTga(1, 1, {0});
    // 0x7530 is 30000, low byte first. Each side is under the 32767 limit, so it is the product,
    // 900000000 pixels, that has to be refused.
    tga[12] = 0x30, tga[13] = 0x75, tga[14] = 0x30, tga[15] = 0x75;  // 30000 x 30000
    writeFile(path("huge.tga"), tga);
    for (const char* file : {"huge.png", "huge.tga"}) {
        const ToolResult r = runTool(kPak + std::string(" build ") + file, folder);
        EXPECT_EQ(1, r.status) << file;
        // Neither file holds the pixels it declares. A complaint about the count, and not about
        // missing data, shows that the header was judged before any pixels were read.
        EXPECT_NE(std::string::npos,
                  r.err.find("30000 x 30000 pixels is more than the 16777216 a picture may have"))
            << file << ": " << r.err;
        EXPECT_FALSE(std::filesystem::exists(path("index.dat"))) << file;
    }
}

// An endless input (a link to /dev/zero) is read no further than the
// largest picture an archive can hold.
TEST_F(PakTool, AnEndlessInputPictureIsRefusedOnOneLine) {
#ifdef _WIN32
    GTEST_SKIP() << "needs /dev/zero, which Windows does not have";
#endif
    // The link's .tga ending gets it past the check of the extension, so the tool does open it and
    // has to stop on length.
    std::filesystem::create_symlink("/dev/zero", path("endless.tga"));
    const ToolResult r = runTool(kPak + " build endless.tga", folder);
    EXPECT_EQ(1, r.status);
    EXPECT_EQ(0u, r.err.find("vornitch-pak: endless.tga is longer than any TGA picture an archive "
                             "can hold"))
        << r.err;
    EXPECT_EQ(1u, lineCount(r.err)) << r.err;
    EXPECT_FALSE(std::filesystem::exists(path("index.dat")));
}

struct PlantedLink {
    const char* command;
    const char* link;  // made a link to "outside" before the command
    bool refused;      // else done, with what the link led to untouched
};

// A link planted where the tool writes (a data tarball can hold them) is
// never written through: under a temporary name it is replaced, under an
// output's own name refused on one line.
TEST_F(PakTool, LinksWhereItWritesAreNeverWrittenThrough) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need rights a Windows test does not have";
#endif
    writePak(folder, {{"ok.tga", makeTga(1, 1, {5})}});
    writeFile(path("new.tga"), makeTga(1, 1, {6}));
    // Two outputs are links under their final names for extract and one for build; the rest are
    // links under the .partial names the tool writes to first. The last case has --force so that
    // the existing name alone is not what stops it.
    const PlantedLink cases[] = {
        {"extract --to x", "x/ok.tga", true},
        {"extract --to x", "x/ok.png", true},
        {"extract --to x", "x/ok.tga.partial", false},
        {"extract --to x", "x/ok.png.partial", false},
        {"build --index new.dat --archive new.pak new.tga", "new.dat.partial", false},
        {"build --force --index new.dat --archive new.pak new.tga", "new.pak", true},
    };
    for (const PlantedLink& c : cases) {
        // Each case starts without earlier outputs, but x has to exist before the command so that
        // a link can be put inside it.
        std::filesystem::remove_all(path("x"));
        std::filesystem::create_directories(path("x"));
        std::filesystem::remove(path("new.dat"));
        std::filesystem::remove(path("new.pak"));
        writeFile(path("outside"), {'o', 'k'});
        // The link leads to a file with known contents, so a write through it would change "ok" to
        // something else.
        std::filesystem::create_symlink(path("outside"), path(c.link));
        const ToolResult r = runTool(kPak + " " + c.command, folder);
        EXPECT_EQ(c.refused ? 1 : 0, r.status) << c.link << ": " << r.err;
        if (c.refused) {
            EXPECT_NE(std::string::npos,
                      r.err.find(std::string("cannot write ") + c.link + ": it is a symbolic link"))
                << c.link << ": " << r.err;
        }
        // Checked for the refused and the completed runs alike.
        EXPECT_EQ("ok", slurp(path("outside"))) << c.link;
        // This removes the link and not its target. Where the tool has already replaced or renamed
        // it there is nothing to remove, which is no error.
        std::filesystem::remove(path(c.link));
    }
}

TEST_F(PakTool, EveryCommandHasHelpAndMistakesGoToStandardError) {
    // Help is an answer and not a mistake: it goes to standard output with status 0.
    for (const char* command : {"list", "extract", "build", "verify"}) {
        const ToolResult r = runTool(kPak + " " + command + " --help", folder);
        EXPECT_EQ(0, r.status) << command;
        EXPECT_NE(std::string::npos, r.out.find(std::string("vornitch-pak ") + command)) << command;
    }
    ToolResult r = runTool(kPak + " frobnicate", folder);
    // A command line that cannot be understood ends with 2, apart from the 1 of a command that was
    // understood and failed, as in the case below.
    EXPECT_EQ(2, r.status);
    EXPECT_NE(std::string::npos, r.err.find("unknown command")) << r.err;
    r = runTool(kPak + " list --index index.dat", folder);  // no files here
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find("cannot open index.dat")) << r.err;
}

}  // namespace
