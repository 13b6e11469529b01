// The whole presentation run in this process on the headless platform, as
// the capture runs it: every presented frame held to the frame rule written
// out in presentation_rule.h, the presentation run twice with the same
// frames, and the main scene's end at order 7 on songs written in code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "assets/pak_index.h"
#include "assets/picture_names.h"
#include "build_paths.h"
#include "common/xm_writer.h"
#include "pak_fixture.h"
#include "platform/display_memory.h"
#include "platform/platform_run.h"
#include "platform/session.h"
#include "presentation_rule.h"
#include "programs/capture/capture_session.h"
#include "sequence/demo.h"
#include "test_support.h"
#include "xm_songs.h"

namespace {

const std::string kData = buildPaths::dataDir;

struct ShownFrame {
    const std::uint16_t* pixels = nullptr;
    std::uint16_t position = 0;  // the song position when it was presented
    std::string phase;
};

// A run of the data in `folder` as the capture makes it, every presented
// frame handed to `onFrame`, a key at the top of main-scene frame `keyAt`.
DemoRun capturedRun(const std::string& folder, std::uint32_t seed,
                    std::optional<std::uint64_t> keyAt,
                    const std::function<void(const ShownFrame&)>& onFrame) {
    DemoRun run;
    run.dataFolder = folder;
    run.seed = seed;
    run.captureAudio = [](const std::uint8_t*, std::size_t) {};
    run.onFrame = [onFrame](const DemoFrame& f) {
        onFrame(ShownFrame{reinterpret_cast<const std::uint16_t*>(f.displayBytes), f.position,
                           demoPhaseName(f.phase)});
    };
    run.onMainSceneFrame = [keyAt](const MainSceneFrame& f) { return keyAt && f.index == *keyAt; };
    return run;
}

DemoOutcome quietly(const DemoRun& run) {
    testing::internal::CaptureStdout();  // the credit lines
    const DemoOutcome outcome = runDemo(run);
    testing::internal::GetCapturedStdout();
    return outcome;
}

DemoOutcome runPresentation(const std::string& folder, std::uint32_t seed,
                            std::optional<std::uint64_t> keyAt,
                            const std::function<void(const ShownFrame&)>& onFrame) {
    return quietly(capturedRun(folder, seed, keyAt, onFrame));
}

// Runs the presentation beside the rule, frame for frame, and says where
// they first part: the frame, its phase and the first differing pixel.
::testing::AssertionResult showsWhatTheRuleSays(const std::string& folder, std::uint32_t seed,
                                                std::optional<std::uint64_t> keyAt) {
    PresentationRule rule;
    startRule(rule, folder, seed, keyAt);
    std::uint64_t frames = 0;
    std::uint16_t positionAtTop = 0;  // the song starts at order 0, row 0
    std::string difference;
    runPresentation(folder, seed, keyAt, [&](const ShownFrame& f) {
        const std::uint64_t index = frames++;
        if (!difference.empty()) return;
        char text[200];
        if (!nextRuleFrame(rule, positionAtTop)) {
            std::snprintf(text, sizeof text, "frame %llu (%s): the rule has ended",
                          static_cast<unsigned long long>(index), f.phase.c_str());
            difference = text;
            return;
        }
        positionAtTop = f.position;
        if (f.phase != rulePhaseName(rule.shownPhase)) {
            std::snprintf(text, sizeof text,
                          "frame %llu: the presentation is in its %s, the rule in its %s",
                          static_cast<unsigned long long>(index), f.phase.c_str(),
                          rulePhaseName(rule.shownPhase));
            difference = text;
            return;
        }
        for (std::size_t i = 0; i < rule.shown.size(); ++i)
            if (rule.shown[i] != f.pixels[i]) {
                std::snprintf(text, sizeof text,
                              "frame %llu (%s): first difference at x %zu, y %zu: the rule "
                              "shows %04X, the presentation %04X",
                              static_cast<unsigned long long>(index), f.phase.c_str(), i % 320,
                              i / 320, rule.shown[i], f.pixels[i]);
                difference = text;
                return;
            }
    });
    const bool ruleHasMore = difference.empty() && nextRuleFrame(rule, positionAtTop);
    endRule(rule);
    if (!difference.empty()) return ::testing::AssertionFailure() << difference;
    if (ruleHasMore)
        return ::testing::AssertionFailure()
               << "the presentation ended after " << frames << " frames, the rule goes on";
    return ::testing::AssertionSuccess() << frames << " frames alike";
}

TEST(DefaultData, EveryFrameIsWhatTheFrameRuleSays) {
    const struct {
        std::uint32_t seed;
        std::optional<std::uint64_t> keyAt;
    } runs[] = {{1, std::nullopt}, {7, 100}, {42, 0}, {3, 700}};
    for (const auto& run : runs) {
        SCOPED_TRACE(testing::Message() << "seed " << run.seed << ", key at "
                                        << (run.keyAt ? std::to_string(*run.keyAt) : "none"));
        EXPECT_TRUE(showsWhatTheRuleSays(kData, run.seed, run.keyAt));
    }
}

Bytes readBytes(const std::string& name) {
    const std::string text = slurp(name);
    return Bytes(text.begin(), text.end());
}

// Every presented frame of a run as a hash of its pixels.
std::vector<std::uint64_t> film(const DemoRun& run) {
    std::vector<std::uint64_t> hashes;
    DemoRun filmed = run;
    filmed.onFrame = [&hashes](const DemoFrame& f) {
        std::uint64_t h = 1469598103934665603ull;  // FNV-1a over the pixels
        for (std::size_t i = 0; i < kDisplayBytes; ++i)
            h = (h ^ f.displayBytes[i]) * 1099511628211ull;
        hashes.push_back(h);
    };
    quietly(filmed);
    return hashes;
}

// A run from bytes: a short song of its own, the default pictures.
DemoRun runFromBytes(std::uint32_t seed, std::uint64_t keyAt) {
    DemoRun run = capturedRun("", seed, keyAt, [](const ShownFrame&) {});
    run.dataBytes = DemoDataBytes{writeXm(simpleSong(3, 16, {0, 1, 2, 1})),
                                  readBytes(kData + "/index.dat"), readBytes(kData + "/gfx.pak")};
    return run;
}

// Two runs that differ in seed, key and data (one from a folder, one from
// bytes, with another song), one after the other and again: each keeps its
// own frames, nothing of one run leaks into the next, and the bytes give
// the frames the same files in a folder give.
TEST(RunsInOneProcess, EachRunGetsItsOwnFramesWhateverRanBefore) {
    const DemoRun fromFolder = capturedRun(kData, 9, 150, [](const ShownFrame&) {});
    const DemoRun fromBytes = runFromBytes(4, 40);
    const std::vector<std::uint64_t> a1 = film(fromFolder);
    const std::vector<std::uint64_t> b1 = film(fromBytes);
    const std::vector<std::uint64_t> a2 = film(fromFolder);
    const std::vector<std::uint64_t> b2 = film(fromBytes);
    ASSERT_GT(a1.size(), 150u);
    ASSERT_GT(b1.size(), 40u);
    EXPECT_EQ(a1, a2);
    EXPECT_EQ(b1, b2);
    EXPECT_NE(a1, b1);

    const std::filesystem::path folder = makeTempDir();
    ASSERT_FALSE(folder.empty());
    writeFile(folder / "rirare.xm", fromBytes.dataBytes->song);
    writeFile(folder / "index.dat", fromBytes.dataBytes->index);
    writeFile(folder / "gfx.pak", fromBytes.dataBytes->archive);
    DemoRun sameFiles = fromBytes;
    sameFiles.dataBytes.reset();
    sameFiles.dataFolder = folder.string();
    EXPECT_EQ(b1, film(sameFiles));
    std::filesystem::remove_all(folder);
}

// A quit ends the run it came in, and the next run in the process starts
// without it: the whole run, frame for frame as if none had come before. A
// quit requested between runs (the notice's window closed, a Ctrl+C as the
// program starts) is for the run that follows, whatever platform run began
// in between (the notice's own), and is gone after that run too.
TEST(RunsInOneProcess, AQuitEndsItsOwnRunAndTheNextStartsWithoutIt) {
    const DemoRun run = runFromBytes(4, 40);
    const std::vector<std::uint64_t> whole = film(run);
    ASSERT_GT(whole.size(), 40u);
    ASSERT_FALSE(quitRequested());

    DemoRun quitting = run;
    std::uint64_t shown = 0;
    quitting.onFrame = [&shown](const DemoFrame&) {
        if (++shown == 30) requestQuit();  // the window closed in the intro
    };
    const DemoOutcome cut = quietly(quitting);
    EXPECT_TRUE(cut.quit);
    EXPECT_FALSE(cut.finished);
    EXPECT_EQ(30u, shown);
    EXPECT_TRUE(quitRequested()) << "what follows the run still sees it";
    EXPECT_EQ(whole, film(run)) << "the next run is whole";
    EXPECT_FALSE(quitRequested());

    requestQuit();
    beginPlatformRun(PlatformRun{});  // the notice's, before the run
    EXPECT_TRUE(quitRequested()) << "a quit no run has ended on is kept";
    const DemoOutcome before = quietly(run);
    EXPECT_TRUE(before.quit);
    EXPECT_EQ(0u, before.introFrames) << "the run it was for";
    EXPECT_EQ(whole, film(run));
}

// Songs that never reach order 2 and never go back: one order long, the
// default song with its song length set to 1. Each has played its last
// order once it loops, so it cannot end the intro: the intro ends after
// 15 s as without music, and the capture's key ends the main scene a
// minute in. A run that went on regardless is stopped, so the test fails
// instead of hanging.
TEST(SongsThatCannotEndTheIntro, EndItAfterFifteenSecondsAndTheMainSceneAfterAMinute) {
    Bytes shortDefault = readBytes(kData + "/rirare.xm");
    ASSERT_GT(shortDefault.size(), 66u);
    shortDefault[64] = 1;  // the song length, a little-endian word
    shortDefault[65] = 0;
    const struct {
        const char* what;
        Bytes song;
    } songs[] = {
        {"one order", writeXm(simpleSong(1, 16, {0}))},
        {"the default song, one order long", shortDefault},
    };
    for (const auto& c : songs) {
        SCOPED_TRACE(c.what);
        ProgramOptions options;
        options.run.seed = 2;
        std::uint64_t introFrames = 0, mainFrames = 0, frames = 0;
        DemoRun run = captureRun(
            options, [](const std::uint8_t*, std::size_t) {},
            [&](const DemoFrame& f) {
                introFrames += f.phase == DemoPhase::Intro;
                mainFrames += f.phase == DemoPhase::Main;
                if (++frames == 20000) requestQuit();
            });
        run.dataBytes =
            DemoDataBytes{c.song, readBytes(kData + "/index.dat"), readBytes(kData + "/gfx.pak")};
        testing::internal::CaptureStderr();
        const DemoOutcome outcome = quietly(run);
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_FALSE(outcome.quit) << frames << " frames and still going";
        EXPECT_TRUE(outcome.finished);
        // 15 s at 70.086 Hz, the frame that sees the time up included.
        EXPECT_NEAR(15.0 * 70.086, static_cast<double>(introFrames), 2.0);
        EXPECT_EQ(MainSceneEnd::Key, outcome.mainSceneEnd);
        EXPECT_EQ(4206u, outcome.keyFrame);
        EXPECT_EQ(4206u, mainFrames);
        EXPECT_NE(std::string::npos, err.find("cannot reach order 7")) << err;
    }
}

// Data sets made from the default one in a folder of its own.
class OwnDataSet : public TempFolderTest {
   protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        copyDataFiles(kData, folder);
    }
};

// The default archive's entries but `left`: its record and its bytes.
std::vector<PakEntry> defaultEntriesBut(const std::string& left) {
    const Bytes index = readBytes(kData + "/index.dat");
    const Bytes pak = readBytes(kData + "/gfx.pak");
    std::vector<PakEntry> kept;
    std::size_t offset = 0;
    for (std::size_t at = 0; at + kPakRecordBytes <= index.size(); at += kPakRecordBytes) {
        const PakIndexEntry record = readPakRecord(index.data() + at);
        std::string name(record.name, kPakNameBytes);
        name.erase(name.find_last_not_of('*') + 1);
        const std::size_t size = record.size;
        if (name != left)
            kept.push_back({name, Bytes(pak.begin() + static_cast<std::ptrdiff_t>(offset),
                                        pak.begin() + static_cast<std::ptrdiff_t>(offset + size))});
        offset += size;
    }
    return kept;
}

// Each picture missing alone, and all of them: every frame is still the
// rule's, with nothing drawn from what is missing (the fade without cmap2
// shows black), and the presentation runs to its end.
TEST_F(OwnDataSet, WithAPictureMissingEveryFrameIsTheRulesWithNothingDrawnFromIt) {
    const std::vector<PakEntry> all = defaultEntriesBut("");
    for (const PictureName& picture : kPictureNames) {
        SCOPED_TRACE(picture.fileName);
        writePak(folder, defaultEntriesBut(picture.fileName));
        testing::internal::CaptureStderr();
        EXPECT_TRUE(showsWhatTheRuleSays(folder.string(), 5, 30));
        EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find(
                                         std::string(picture.fileName) + ": no such entry"));
        writePak(folder, all);
    }
    SCOPED_TRACE("an empty index");
    writeFile(path("index.dat"), {});
    testing::internal::CaptureStderr();
    EXPECT_TRUE(showsWhatTheRuleSays(folder.string(), 5, 30));
    testing::internal::GetCapturedStderr();
}

TEST_F(OwnDataSet, ANarrowCmap2IsRefusedWithOneLineAndNothingIsDrawnFromIt) {
    for (const char* f : {"index.dat", "gfx.pak"})
        std::filesystem::copy_file(std::string(buildPaths::fixturesDir) + "/narrow-cmap2/" + f,
                                   path(f), std::filesystem::copy_options::overwrite_existing);
    testing::internal::CaptureStderr();
    const ::testing::AssertionResult alike = showsWhatTheRuleSays(folder.string(), 5, 200);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(alike);
    EXPECT_NE(std::string::npos,
              err.find("cmap2.tga: the picture is 16 x 200; it must be 320 x 200\n"))
        << err;
    EXPECT_EQ(err.find("cmap2.tga: the picture"), err.rfind("cmap2.tga: the picture"))
        << "one line for the picture, though it is loaded twice:\n"
        << err;
}

// The main scene ends after the frame that reads order 7 with any of the
// row's low seven bits set. Each song enters order 7 at the row under test
// (a pattern break from order 6), plays that one row and goes on to order
// 8, so the scene sees order 7 with that row alone.
TEST_F(OwnDataSet, MainSceneEndsAtOrder7OnlyWhenTheRowsLowSevenBitsAreSet) {
    const struct {
        int row;
        bool ends;
    } cases[] = {{0x00, false}, {0x01, true}, {0x80, false}, {0x81, true}};
    constexpr std::uint64_t kKeyAt = 400;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << std::hex << c.row);
        // Orders 0-5: one quiet row each; order 6: one row that breaks to
        // the row under test of order 7; order 7: from that row on to order
        // 8; order 8: long enough for the key to come first.
        XmSong song = simpleSong(4, 1, {0, 0, 0, 0, 0, 0, 1, 2, 3});
        song.patterns[2] = makeXmPattern(0x90, song.channels);
        song.patterns[3] = makeXmPattern(0x100, song.channels);
        // Dxx takes its row as two decimal digits, the first up to 15.
        const int breakParam = (c.row / 10) << 4 | (c.row % 10);
        xmCell(song.patterns[1], song.channels, 0, 1) =
            XmCell{0, 0, 0, 0x0D, static_cast<std::uint8_t>(breakParam)};
        xmCell(song.patterns[2], song.channels, c.row, 1) = XmCell{0, 0, 0, 0x0D, 0};
        writeFile(path("rirare.xm"), writeXm(song));

        std::vector<std::uint16_t> mainTops;  // the position each main frame read
        std::uint16_t last = 0;
        bool sawRow = false;
        runPresentation(folder.string(), 1, kKeyAt, [&](const ShownFrame& f) {
            if (f.phase == "main") mainTops.push_back(last);
            if (f.position == (0x0700 | c.row)) sawRow = true;
            last = f.position;
        });
        ASSERT_TRUE(sawRow) << "the song never showed order 7 at that row";
        ASSERT_FALSE(mainTops.empty());
        for (std::uint16_t p : mainTops)
            ASSERT_TRUE(p >> 8 != 7 || (p & 0xFF) == c.row)
                << "order 7 was seen at another row: " << std::hex << p;
        if (c.ends) {
            EXPECT_LT(mainTops.size(), kKeyAt);
            EXPECT_EQ(0x0700 | c.row, mainTops.back()) << "the last main frame read it";
            EXPECT_EQ(1, std::count(mainTops.begin(), mainTops.end(), 0x0700 | c.row))
                << "the frame that read it was the last";
        } else {
            EXPECT_EQ(kKeyAt, mainTops.size()) << "only the key ends the scene";
            EXPECT_EQ(0x08, mainTops.back() >> 8) << "it went on into order 8";
        }
    }
}

}  // namespace
