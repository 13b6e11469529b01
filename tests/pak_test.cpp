/*
 * Writes small index and archive pairs into a temporary folder, reads them with readPakArchive,
 * decodes one entry with decodePakImage and checks the Surface and the reason text that come back.
 * The fixture keeps one Surface that load() fills, so a test that loads twice must release it in
 * between or expect the second load to leave it as it was. An empty reason means nothing failed.
 * The failure tests damage an entry, the index or the kind of file on disk, then look for an empty
 * Surface and a telling part of the message.
 */
#include "assets/pak.h"

#include <gtest/gtest.h>

#include "sequence/data_files.h"
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "pak_fixture.h"

namespace {

// Checks the fields one by one, so a failure that drops the pixels but leaves a stale width or
// byte count still shows.
bool isEmpty(const Surface& s) {
    return s.pixels == nullptr && s.byteSize == 0 && s.bitsPerPixel == 0 && s.width == 0 &&
           s.height == 0;
}

// 3 x 2, asymmetric: pure stored red, green, blue on top; grey, white, black below.
const std::vector<std::uint16_t> kStored = {0x7C00, 0x03E0, 0x001F, 0x4210, 0x7FFF, 0x0000};
// Each word is its partner in kStored turned from 5:5:5 into 5:6:5: red and green move up one bit,
// blue stays, and green's new low bit is left 0. White 0x7FFF becomes 0xF800 + 0x07C0 + 0x001F =
// 0xFFDF, not 0xFFFF.
const std::vector<std::uint16_t> kConverted = {0xF800, 0x07C0, 0x001F, 0x8410, 0xFFDF, 0x0000};

class LoadPakImage : public TempFolderTest {
   protected:
    Surface surface_{};
    void SetUp() override {
        TempFolderTest::SetUp();
        resetSurface(surface_);
    }
    void TearDown() override {
        releaseSurface(surface_);
        TempFolderTest::TearDown();
    }
    // byteSize counts bytes and a pixel takes two, so 12 bytes give 6 words. An empty Surface
    // gives an empty vector, which cannot pass for kConverted.
    std::vector<std::uint16_t> loaded() const {
        return {surface_.pixels, surface_.pixels + surface_.byteSize / 2};
    }
    // Reads the pair in the test's folder once and decodes `name` into the
    // Surface; returns the reason of a failure.
    std::string load(const char* name) { return load(name, surface_); }
    // The pair is read from disk at each call, so a test may rewrite either file between two
    // loads.
    std::string load(const char* name, Surface& into) const {
        std::string reason;
        decodePakImage(readPakArchive(folder.string()), name, into, reason);
        return reason;
    }
};

// An entry starts at the sum of the sizes before it: 20 for first.tga and 18 + 4 + 26 = 48 for
// footer.tga put j1.tga at byte 68. Working the second size out from its width and height would
// miss the 26 trailing bytes and start too early.
TEST_F(LoadPakImage, ReadsAnEntryAfterOthersAndConvertsItsPixels) {
    writePak(folder, {{"first.tga", makeTga(1, 1, {0x1234})},
                      {"footer.tga",
                       makeTga(2, 1, {1, 2}, Bytes(26, 0xEE))},  // TGA footer after the pixels
                      {"j1.tga", makeTga(3, 2, kStored)}});
    EXPECT_EQ("", load("j1.tga"));
    EXPECT_EQ(3, surface_.width);
    EXPECT_EQ(2, surface_.height);
    EXPECT_EQ(12u, surface_.byteSize);
    EXPECT_EQ(16, surface_.bitsPerPixel);
    EXPECT_EQ(kConverted, loaded());
}

TEST_F(LoadPakImage, KeepsTheFirstStoredRowOnTopWhateverTheDescriptorSays) {
    // Bit 0x20 of a TGA descriptor says the first stored row is the top one; makeTga's default of
    // 0 says it is the bottom one. Both must decode to the same rows.
    writePak(folder, {{"up.tga", makeTga(3, 2, kStored, {}, 0x20)}});
    load("up.tga");
    EXPECT_EQ(kConverted, loaded());
}

TEST_F(LoadPakImage, TakesPixelDepthFromNowhereButSixteen) {
    Bytes image = makeTga(3, 2, kStored);
    // Byte 16 is the header's pixel depth. Believing 24 bits would ask for 18 bytes of pixels
    // where 12 are stored.
    image[16] = 24;
    writePak(folder, {{"deep.tga", image}});
    load("deep.tga");
    EXPECT_EQ(16, surface_.bitsPerPixel);
    EXPECT_EQ(kConverted, loaded());
}

TEST_F(LoadPakImage, SameNameIntoTwoSurfacesGivesIndependentBlocks) {
    writePak(folder, {{"cmap2.tga", makeTga(3, 2, kStored)}});
    Surface second;
    resetSurface(second);
    load("cmap2.tga");
    load("cmap2.tga", second);
    ASSERT_NE(nullptr, second.pixels);
    EXPECT_NE(surface_.pixels, second.pixels);
    second.pixels[0] = 0;
    EXPECT_EQ(0xF800, surface_.pixels[0]);
    // TearDown releases surface_ alone, so this second block is the test's own to give back.
    releaseSurface(second);
}

TEST_F(LoadPakImage, LeavesASurfaceThatHoldsAnythingAlone) {
    writePak(folder, {{"a.tga", makeTga(3, 2, kStored)}, {"b.tga", makeTga(1, 1, {0})}});
    load("a.tga");
    Pixel565* before = surface_.pixels;
    // Passing over a Surface in use is not a failure: the reason stays empty, and the 3 x 2
    // picture is not replaced by the 1 x 1 one.
    EXPECT_EQ("", load("b.tga"));
    EXPECT_EQ(before, surface_.pixels);
    EXPECT_EQ(3, surface_.width);

    Surface sizedOnly;
    resetSurface(sizedOnly);
    // A byte count without pixels is enough to count as in use.
    sizedOnly.byteSize = 4;
    load("b.tga", sizedOnly);
    EXPECT_EQ(nullptr, sizedOnly.pixels);
}

TEST_F(LoadPakImage, LoadsAgainAfterRelease) {
    writePak(folder, {{"a.tga", makeTga(3, 2, kStored)}});
    load("a.tga");
    releaseSurface(surface_);
    load("a.tga");
    EXPECT_EQ(kConverted, loaded());
}

struct FailureCase {
    const char* what;
    std::vector<PakEntry> entries;
    const char* name;
    const char* reasonPart;
};

TEST_F(LoadPakImage, EveryFailureLeavesTheSurfaceEmptyAndSaysWhy) {
    Bytes shortHeader = makeTga(3, 2, kStored);
    shortHeader.resize(10);
    Bytes shortPixels = makeTga(3, 2, kStored);
    // Six pixels take 12 bytes; with 11 the last one is half there.
    shortPixels.resize(kTgaHeaderBytes + 11);
    Bytes forged = makeTga(1, 1, {0});
    forged[12] = 0xFF, forged[13] = 0x7F, forged[14] = 0xFF, forged[15] = 0x7F;  // 32767 x 32767
    Bytes negative = makeTga(1, 1, {0});
    negative[15] = 0x80;  // 32769 as the file stores it, which the reader takes as negative
    const std::vector<FailureCase> cases = {
        {"no such name", {{"a.tga", makeTga(3, 2, kStored)}}, "b.tga", "no such entry"},
        {"case differs", {{"j1.tga", makeTga(3, 2, kStored)}}, "J1.TGA", "no such entry"},
        {"header cut short", {{"a.tga", shortHeader}}, "a.tga", "image header"},
        {"pixel block cut short", {{"a.tga", shortPixels}}, "a.tga", "cut short"},
        {"forged 32767 x 32767 header", {{"a.tga", forged}}, "a.tga", "cut short"},
        {"zero width", {{"a.tga", makeTga(0, 2, {})}}, "a.tga", "0 x 2"},
        {"negative height", {{"a.tga", negative}}, "a.tga", "size of 1 x 32769"},
    };
    // Both files are written afresh for each case, and the Surface is released at the end of it,
    // since one still in use would make the next load do nothing.
    for (const FailureCase& c : cases) {
        writePak(folder, c.entries);
        const std::string err = load(c.name);
        EXPECT_TRUE(isEmpty(surface_)) << c.what;
        EXPECT_NE(std::string::npos, err.find(c.reasonPart)) << c.what << ": " << err;
        // The reason must fit on one line, as the caller may print it after a prefix.
        EXPECT_EQ(0, std::count(err.begin(), err.end(), '\n')) << c.what << ": " << err;
        releaseSurface(surface_);
    }
}

TEST_F(LoadPakImage, MissingFilesAreReported) {
    // With neither file there, the index is the one named. The pair written next has its archive
    // under another name, which moves the complaint on to the archive.
    std::string err = load("a.tga");
    EXPECT_TRUE(isEmpty(surface_));
    EXPECT_NE(std::string::npos, err.find("index.dat")) << err;

    writePak(folder, {{"a.tga", makeTga(3, 2, kStored)}}, "other.pak");
    err = load("a.tga");
    EXPECT_TRUE(isEmpty(surface_));
    EXPECT_NE(std::string::npos, err.find("cannot open the archive")) << err;
}

TEST_F(LoadPakImage, IndexPointingPastTheArchiveIsReported) {
    writePak(folder, {{"a.tga", makeTga(3, 2, kStored)}});
    // Offsets are not stored but added up, so a 5000-byte record in front puts a.tga at 5000 in an
    // archive of 30 bytes.
    Bytes index = indexRecord("pad", 5000);
    const Bytes second = indexRecord("a.tga", 30);
    index.insert(index.end(), second.begin(), second.end());
    writeFile(path("index.dat"), index);
    const std::string err = load("a.tga");
    EXPECT_TRUE(isEmpty(surface_));
    EXPECT_NE(std::string::npos, err.find("offset 5000")) << err;
}

TEST_F(LoadPakImage, AnOverlongIndexIsReadNoFurtherThanAnIndexCanReach) {
    writePak(folder, {{"a.tga", makeTga(3, 2, kStored)}});
    // At 16 bytes a record this is 131072 records, twice the 65536 the message says were searched.
    writeFile(path("index.dat"), Bytes(std::size_t{1} << 21, 0));  // 2 MiB of empty records
    const std::string err = load("a.tga");
    EXPECT_TRUE(isEmpty(surface_));
    EXPECT_NE(std::string::npos,
              err.find("no such entry in the first 65536 records of index.dat, which is longer "
                       "than an index of a 30-byte archive can be"))
        << err;
}

// What is not a regular file is refused before a byte is read: a device
// could be endless, and a FIFO would hold the opening until a writer came.
TEST_F(LoadPakImage, AnIndexOrArchiveThatIsNoRegularFileIsRefusedAtOnce) {
#ifdef _WIN32
    GTEST_SKIP() << "needs /dev/zero and FIFOs, which Windows does not have";
#else
    const struct {
        const char* file;
        bool fifo;  // else a link to /dev/zero
        const char* says;
    } cases[] = {
        {"index.dat", false, "index.dat is not a regular file"},
        {"index.dat", true, "index.dat is not a regular file"},
        {"gfx.pak", false, "the archive is not a file"},
        {"gfx.pak", true, "the archive is not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.fifo ? " a FIFO" : " a link to /dev/zero"));
        writePak(folder, {{"a.tga", makeTga(3, 2, kStored)}});
        // Neither mkfifo nor create_symlink replaces an existing name, so the regular file has to
        // go first.
        std::filesystem::remove(path(c.file));
        if (c.fifo)
            ASSERT_EQ(0, mkfifo(path(c.file).c_str(), 0600));
        else
            std::filesystem::create_symlink("/dev/zero", path(c.file));
        const std::string err = load("a.tga");
        EXPECT_TRUE(isEmpty(surface_));
        EXPECT_NE(std::string::npos, err.find(c.says)) << err;
        // Both names are cleared before the next writePak, which could otherwise write through the
        // link or wait at the FIFO for a reader.
        std::filesystem::remove(path("index.dat"));
        std::filesystem::remove(path("gfx.pak"));
    }
#endif
}

TEST_F(LoadPakImage, AnEntryBeforeTheEndOfAnOverlongIndexStillLoads) {
    writePak(folder, {{"a.tga", makeTga(3, 2, kStored)}});
    // The size of 30 is the true one (18 + 12 bytes), so the record before the junk is good and
    // the index's length must not spoil it.
    Bytes index = indexRecord("a.tga", 30);
    index.resize(index.size() + (std::size_t{1} << 21), 0);  // 2 MiB of junk after it
    writeFile(path("index.dat"), index);
    EXPECT_EQ("", load("a.tga"));
    EXPECT_EQ(kConverted, loaded());
}

}  // namespace
