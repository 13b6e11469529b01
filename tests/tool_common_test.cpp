#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>
#endif

#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "media/crc32.h"
#include "media/partial_file.h"
#include "media/png_io.h"
#include "media/wav_writer.h"
#include "platform/spawn.h"
#include "test_support.h"

namespace {

#ifndef _WIN32
// A full disk for this process while it lives: no file may grow past
// `bytes`, and a write that would fails with EFBIG instead of a signal.
class FileSizeLimit {
   public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        // Only the soft limit is lowered. The hard one stays, because an ordinary process could
        // not raise it again and the destructor would fail to restore it.
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
        // The signal's default action ends the process, so it has to be ignored for the write to
        // return an error at all.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    // The limit holds for the whole process, not just the file under test, so an object of this
    // class belongs in a narrow block that ends before other files are written.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

   private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};
#endif

// The reference for the faster paths: it takes one bit at a time with no table or folding, so it
// shares no constants with them beyond the polynomial. For zero bytes the two inversions cancel
// and the result is 0.
std::uint32_t bytewiseCrc(const std::vector<std::uint8_t>& bytes, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= bytes[i];
        for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

class Crc32EveryPath : public ::testing::TestWithParam<Crc32Path> {
   protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so an unsupported instruction is
        // not reached.
        if (!crc32PathRuns(GetParam())) GTEST_SKIP() << "this CPU cannot run the path";
    }
};

// Every length across the fold sizes (16, 64 bytes) and their remainders,
// at every start within 16 bytes, against the bit-by-bit rule; then whole
// frames of random bytes and of the extremes, where a wrong fold constant
// shows.
TEST_P(Crc32EveryPath, MatchesTheCheckValueAndTheBitwiseRuleAtEveryLengthAndStart) {
    // The published check value of CRC-32, which also guards against a mistake shared by the
    // reference and the path.
    EXPECT_EQ(0xCBF43926u, crc32By(GetParam(), "123456789", 9));
    // A fixed seed makes a failure come back with the same bytes.
    std::mt19937 rng(3);
    // The last start is 15, which still leaves 301 bytes, enough for the longest length of 300.
    std::vector<std::uint8_t> bytes(300 + 16);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    for (std::size_t start = 0; start < 16; ++start) {
        const std::vector<std::uint8_t> from(bytes.begin() + static_cast<long>(start), bytes.end());
        for (std::size_t n = 0; n <= 300; ++n)
            ASSERT_EQ(bytewiseCrc(from, n), crc32By(GetParam(), from.data(), n))
                << "length " << n << " from " << start;
    }
    // A fill of -1 stands for random bytes; the other two fill the whole frame with one value.
    for (int fill : {-1, 0x00, 0xFF}) {
        std::vector<std::uint8_t> frame(128000 + 1);
        for (auto& b : frame) b = static_cast<std::uint8_t>(fill < 0 ? rng() : unsigned(fill));
        // 128000 is a multiple of 64, so nothing remains after the large folds, while 128001
        // leaves a single byte for the tail.
        for (std::size_t n : {frame.size() - 1, frame.size()})
            ASSERT_EQ(bytewiseCrc(frame, n), crc32By(GetParam(), frame.data(), n))
                << "fill " << fill << ", " << n << " bytes";
    }
    EXPECT_EQ(crc32By(Crc32Path::Tables, bytes.data(), bytes.size()),
              crc32Of(bytes.data(), bytes.size()))
        << "the path taken by default gives the same value";
}

INSTANTIATE_TEST_SUITE_P(Paths, Crc32EveryPath,
                         ::testing::Values(Crc32Path::Tables, Crc32Path::CarrylessMultiply),
                         [](const ::testing::TestParamInfo<Crc32Path>& param) {
                             // The name becomes part of the test's name, where names must be
                             // unique. A third path would also fall into the second branch and
                             // clash, so it needs a name of its own here.
                             return param.param == Crc32Path::Tables ? std::string("Tables")
                                                                     : std::string("Carryless");
                         });

TEST(PngIo, WidensEachChannelToItsFullRange) {
    const std::uint16_t pixels[] = {0xF800, 0x07E0, 0x001F, 0x0841};
    const RgbImage rgb = rgbFrom565(pixels, 4, 1);
    // Full channels must reach 255, where a bare shift would stop at 248 or 252. The last pixel
    // has red 1, green 2 and blue 1, and each of them widens to 8.
    const std::vector<std::uint8_t> expected = {255, 0, 0, 0, 255, 0, 0, 0, 255, 8, 8, 8};
    EXPECT_EQ(expected, rgb.rgb);
    const std::uint16_t stored[] = {0x7C00, 0x7FFF};
    // Widening and narrowing again must give back the stored value, so the added low bits may not
    // round a channel up or down.
    EXPECT_EQ(stored[1], pixels555From(rgbFrom555(stored, 2, 1))[1]);
    EXPECT_EQ(stored[0], pixels555From(rgbFrom555(stored, 2, 1))[0]);
}

// Every 5:6:5 value against the plain rule, by each path this CPU runs
// (the tables store four bytes a pixel, the SSSE3 path eight pixels a
// step), at counts that end on each path's tail, and the bytes just past
// the row left alone; then the default path through rgbFrom565.
TEST(PngIo, Every565ValueWidensAsThePlainRuleSays) {
    std::vector<std::uint16_t> every(65536);
    for (std::size_t v = 0; v < every.size(); ++v) every[v] = static_cast<std::uint16_t>(v);
    auto widen = [](unsigned v, int bits) {
        return static_cast<std::uint8_t>(v << (8 - bits) | v >> (2 * bits - 8));
    };
    auto holdsTheRule = [&](const std::uint8_t* rgb, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            const unsigned p = every[i];
            if (rgb[i * 3] != widen(p >> 11, 5) || rgb[i * 3 + 1] != widen((p >> 5) & 63, 6) ||
                rgb[i * 3 + 2] != widen(p & 31, 5))
                return ::testing::AssertionFailure() << "pixel " << i << " (" << p << ")";
        }
        return ::testing::AssertionSuccess();
    };
    for (Rgb565Path path : {Rgb565Path::Tables, Rgb565Path::Ssse3}) {
        if (!rgb565PathRuns(path)) continue;
        for (std::size_t count : {std::size_t{65536}, std::size_t{1}, std::size_t{7},
                                  std::size_t{8}, std::size_t{9}, std::size_t{23}}) {
            std::vector<std::uint8_t> out(count * 3 + 4, 0xA5);
            rgbRowFrom565By(path, every.data(), count, out.data());
            EXPECT_TRUE(holdsTheRule(out.data(), count))
                << (path == Rgb565Path::Tables ? "tables" : "SSSE3") << ", " << count;
            for (std::size_t i = count * 3; i < out.size(); ++i)
                EXPECT_EQ(0xA5, out[i]) << "byte " << i << " past " << count << " pixels";
        }
    }
    for (const auto& [width, height] : {std::pair{256, 256}, std::pair{1, 1}, std::pair{3, 7}}) {
        const RgbImage rgb = rgbFrom565(every.data(), width, height);
        ASSERT_EQ(static_cast<std::size_t>(width * height * 3), rgb.rgb.size());
        EXPECT_TRUE(holdsTheRule(rgb.rgb.data(), static_cast<std::size_t>(width * height)));
    }
}

class WavWriterTest : public TempFolderTest {};

// A soundtrack that is not whole never takes its name: one past what its
// header can say, and one whose writes failed on the way (a full disk, here
// a file size limit) or only at the finish, when the last buffer is flushed.
TEST_F(WavWriterTest, AFileThatIsNotWholeNeverTakesItsName) {
    {
        WavWriter wav;
        ASSERT_TRUE(openWav(wav, path("a.wav")));
        setWavFormat(wav, 44100, 2, 16);
        wav.maxDataBytes = 10;  // stands in for the 4 GiB a real file reaches
        const std::vector<std::uint8_t> samples(6, 0x11);
        EXPECT_TRUE(writeWav(wav, samples.data(), samples.size()));
        EXPECT_FALSE(writeWav(wav, samples.data(), samples.size()));
        EXPECT_NE(std::string::npos, wav.error.find("a.wav is full")) << wav.error;
        EXPECT_FALSE(writeWav(wav, samples.data(), samples.size())) << "nothing more after that";
        EXPECT_FALSE(finishWav(wav));
        EXPECT_NE(std::string::npos, wav.error.find("a.wav is full")) << wav.error;
    }
#ifndef _WIN32  // Windows has no file size limit
    for (const bool failsAtTheFinish : {false, true}) {
        SCOPED_TRACE(failsAtTheFinish ? "at the finish" : "on the way");
        WavWriter wav;
        {
            const FileSizeLimit full(100000);
            ASSERT_TRUE(openWav(wav, path("full.wav")));  // buffered: the failure shows later
            setWavFormat(wav, 44100, 2, 16);
            // Small writes stay in the stream's buffer: the last of them pass
            // the limit only when the finish flushes it.
            const std::vector<std::uint8_t> samples(failsAtTheFinish ? 1000 : 1 << 16, 0x22);
            while (writeWav(wav, samples.data(), samples.size()) && wav.dataBytes < (1u << 22) &&
                   !(failsAtTheFinish && wav.dataBytes >= 100000)) {
            }
            EXPECT_FALSE(finishWav(wav));
        }
        EXPECT_EQ("cannot write " + path("full.wav") + ": File too large", wav.error);
    }
#endif
    for (const char* name : {"a.wav", "a.wav.partial", "full.wav", "full.wav.partial"})
        EXPECT_FALSE(std::filesystem::exists(path(name))) << name;
}

// Until it is finished the soundtrack is only under its partial name, so a
// run killed on the way leaves nothing that claims to be complete.
TEST_F(WavWriterTest, TakesItsNameOnlyWhenFinished) {
    const std::vector<std::uint8_t> samples(400, 0x11);
    for (const bool finished : {true, false}) {
        // The first round leaves a finished file, which would spoil the check that the name is
        // still free.
        std::filesystem::remove(path("a.wav"));
        WavWriter wav;
        ASSERT_TRUE(openWav(wav, path("a.wav")));
        setWavFormat(wav, 44100, 2, 16);
        ASSERT_TRUE(writeWav(wav, samples.data(), samples.size()));
        EXPECT_FALSE(std::filesystem::exists(path("a.wav")));
        EXPECT_TRUE(std::filesystem::exists(path("a.wav.partial")));
        if (finished)
            EXPECT_TRUE(finishWav(wav)) << wav.error;
        else
            discardWav(wav);
        EXPECT_EQ(finished, std::filesystem::exists(path("a.wav")));
        EXPECT_FALSE(std::filesystem::exists(path("a.wav.partial")));
    }
}

TEST_F(WavWriterTest, AFileThatCannotBeMadeIsNamed) {
    WavWriter wav;
    // openWav does not make the folder, so the name in the error is the one asked for.
    EXPECT_FALSE(openWav(wav, path("missing/a.wav")));
    EXPECT_EQ("cannot create " + path("missing/a.wav") + ": No such file or directory", wav.error);
}

class PngWriterTest : public TempFolderTest {};

TEST_F(PngWriterTest, AFailedWriteLeavesNoFileUnderTheName) {
#ifdef _WIN32
    GTEST_SKIP() << "needs a file size limit, which Windows does not have";
#else
    const std::uint16_t pixels[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    std::string error;
    ASSERT_TRUE(writePng(path("ok.png"), rgbFrom565(pixels, 2, 2), error)) << error;
    RgbImage back;
    // The last argument is the most pixels allowed: 2 x 2 is exactly 4, and the same file is
    // refused further down with 3.
    ASSERT_TRUE(readPng(path("ok.png"), back, error, 4)) << error;
    EXPECT_EQ(rgbFrom565(pixels, 2, 2).rgb, back.rgb);
    EXPECT_FALSE(std::filesystem::exists(path("ok.png.partial")));

    {
        // Ten bytes barely cover the 8-byte PNG signature, so no image can fit.
        const FileSizeLimit full(10);
        EXPECT_FALSE(writePng(path("full.png"), rgbFrom565(pixels, 2, 2), error));
    }
    EXPECT_EQ("cannot write " + path("full.png") + ": File too large", error);
    EXPECT_FALSE(std::filesystem::exists(path("full.png")));
    // A cut-off image is removed altogether, unlike the soundtrack above, which is kept up to the
    // point of failure.
    EXPECT_FALSE(std::filesystem::exists(path("full.png.partial")));
    EXPECT_FALSE(readPng(path("ok.png"), back, error, 3)) << "more pixels than allowed";
    EXPECT_NE(std::string::npos, error.find("2 x 2 pixels is more than the 3")) << error;
#endif
}

struct PlantedName {
    const char* planted;  // made a link to "outside" (or a folder, for "folder")
    bool written;
    const char* refusal;  // what follows "cannot write <out.bin>: ", when not written
};

// A link under the temporary name is left alone, never written through; one
// under the real name, a folder or a device there is refused.
using PartialFileTest = TempFolderTest;

TEST_F(PartialFileTest, IsMadeNewAndNeverThroughALink) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need rights a Windows test does not have";
#else
    const PlantedName cases[] = {
        {"out.bin.partial", true, ""},
        {"out.bin", false, "it is a symbolic link"},
        {"dangling", false, "it is a symbolic link"},
        {"folder", false, "it is a folder"},
    };
    const std::uint8_t bytes[] = {1, 2, 3};
    for (const PlantedName& c : cases) {
        std::filesystem::remove_all(path("out.bin"));
        std::filesystem::remove_all(path("out.bin.partial"));
        writeFile(path("outside"), {'o', 'k'});
        const std::string planted = c.planted;
        if (planted == "folder")
            std::filesystem::create_directory(path("out.bin"));
        else if (planted == "dangling")
            std::filesystem::create_symlink("nowhere", path("out.bin"));
        else
            std::filesystem::create_symlink("outside", path(planted));
        std::string error;
        EXPECT_EQ(c.written, writeWholeFile(path("out.bin"), bytes, sizeof bytes, error))
            << c.planted;
        EXPECT_EQ(c.written ? std::string() : "cannot write " + path("out.bin") + ": " + c.refusal,
                  error)
            << c.planted;
        EXPECT_EQ("ok", slurp(path("outside"))) << c.planted;
        if (c.written) {
            EXPECT_EQ(std::string("\1\2\3"), slurp(path("out.bin"))) << c.planted;
        }
        // A link planted under the temporary name is not ours: it stays, and
        // the file was written under another temporary name, which is gone.
        EXPECT_EQ(
            planted == "out.bin.partial",
            std::filesystem::is_symlink(std::filesystem::symlink_status(path("out.bin.partial"))))
            << c.planted;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".partial-"))
                << entry.path();
    }
    std::string error;
    EXPECT_FALSE(writeWholeFile("/dev/null", bytes, sizeof bytes, error));
    EXPECT_EQ("cannot write /dev/null: it is not a regular file", error);
#endif
}

// Two writers of one name at once, and a file of the user's under the
// temporary name: each writer makes a partial file of its own and removes
// only that one.
TEST_F(PartialFileTest, AWriterRemovesOnlyThePartialFileItMade) {
    writeFile(path("notes.partial"), {'m', 'i', 'n', 'e'});
    const std::uint8_t bytes[] = {1, 2, 3};
    std::string error;
    ASSERT_TRUE(writeWholeFile(path("notes"), bytes, sizeof bytes, error)) << error;
    EXPECT_EQ(std::string("\1\2\3"), slurp(path("notes")));
    EXPECT_EQ("mine", slurp(path("notes.partial"))) << "the user's own file";

    PartialFile first;
    PartialFile second;
    ASSERT_TRUE(openPartial(first, path("out.bin"), error)) << error;
    ASSERT_TRUE(openPartial(second, path("out.bin"), error)) << error;
    EXPECT_NE(first.partialPath, second.partialPath);
    std::fputs("first", first.file);
    std::fputs("second", second.file);
    discardPartial(first);
    ASSERT_TRUE(commitPartial(second, false, error)) << error;
    EXPECT_EQ("second", slurp(path("out.bin")));
    std::size_t names = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        (void)entry;
        ++names;
    }
    EXPECT_EQ(3u, names) << "notes, notes.partial and out.bin";
}

// The rename into place checks that the temporary name still holds the
// file written: one put there meanwhile (a link, another file) never takes
// the real name, and is left as it is.
TEST_F(PartialFileTest, AFileSwappedInUnderTheTemporaryNameIsNotRenamedIntoPlace) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need rights a Windows test does not have";
#else
    writeFile(path("outside"), {'o', 'k'});
    for (const bool link : {true, false}) {
        SCOPED_TRACE(link ? "a link" : "another file");
        std::filesystem::remove(path("out.bin"));
        std::filesystem::remove(path("out.bin.partial"));
        PartialFile out;
        std::string error;
        ASSERT_TRUE(openPartial(out, path("out.bin"), error)) << error;
        std::fputs("ours", out.file);
        std::filesystem::remove(out.partialPath);
        if (link)
            std::filesystem::create_symlink("outside", out.partialPath);
        else
            writeFile(out.partialPath, {'t', 'h', 'e', 'i', 'r', 's'});
        const std::string partial = out.partialPath;
        EXPECT_FALSE(commitPartial(out, false, error));
        EXPECT_EQ("cannot write " + path("out.bin") + ": its temporary file " + partial +
                      " was replaced by another while it was written",
                  error);
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path("out.bin"))));
        EXPECT_EQ(link, std::filesystem::is_symlink(partial));
        EXPECT_EQ(link ? "ok" : "theirs", slurp(partial)) << "left where it is";
    }
    EXPECT_EQ("ok", slurp(path("outside")));
#endif
}

// Without `replace` a name that is taken is refused when the file is
// opened, and one taken while it was written when it is renamed: the file
// that came stays, and nothing of this writer's does.
TEST_F(PartialFileTest, WithoutReplaceATakenNameIsRefusedHoweverLateItCame) {
    writeFile(path("taken"), {'o', 'l', 'd'});
    PartialFile out;
    std::string error;
    EXPECT_FALSE(openPartial(out, path("taken"), error, false));
    EXPECT_EQ("cannot write " + path("taken") + ": it already exists", error);
    EXPECT_EQ("old", slurp(path("taken")));

    ASSERT_TRUE(openPartial(out, path("late"), error, false)) << error;
    std::fputs("ours", out.file);
    writeFile(path("late"), {'l', 'a', 't', 'e'});
    EXPECT_FALSE(commitPartial(out, false, error));
    EXPECT_EQ("cannot write " + path("late") + ": another file took the name while it was written",
              error);
    EXPECT_EQ("late", slurp(path("late")));
    EXPECT_FALSE(std::filesystem::exists(path("late.partial")));
}

#ifndef _WIN32
// No wait on another program is without a limit: one that never reads its
// input, or never ends, is ended with everything in its process group.
TEST(SpawnedProgram, AProgramThatTakesNothingOrNeverEndsIsEnded) {
    SpawnedProcess reader = spawnProgram({"sh", "-c", "sleep 1000 & wait"}, true);
    ASSERT_GT(reader.pid, 0);
    const std::vector<std::uint8_t> frame(1 << 20, 0);  // more than a pipe holds
    EXPECT_FALSE(feedProgram(reader, frame.data(), frame.size(), 200));
    EXPECT_TRUE(reader.stalled);
    EXPECT_EQ(-1, reader.pid) << "ended and waited for";

    SpawnedProcess sleeper = spawnProgram({"sleep", "1000"}, false);
    ASSERT_GT(sleeper.pid, 0);
    EXPECT_EQ(-1, finishProgram(sleeper, 200));
    EXPECT_TRUE(sleeper.stalled);

    SpawnedProcess quick = spawnProgram({"sh", "-c", "cat > /dev/null; exit 4"}, true);
    EXPECT_TRUE(feedProgram(quick, frame.data(), frame.size(), 10000));
    EXPECT_EQ(4, finishProgram(quick, 10000));
    EXPECT_FALSE(quick.stalled);

    std::string text;
    EXPECT_TRUE(programOutput({"echo", "874"}, text, 10000));
    EXPECT_EQ("874\n", text);
    EXPECT_FALSE(programOutput({"sh", "-c", "echo 1; exit 2"}, text, 10000));
    EXPECT_FALSE(programOutput({"sleep", "1000"}, text, 200));
}
#endif

}  // namespace
