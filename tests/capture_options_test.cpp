// The capture tool's command line: what each option takes and refuses, the
// sound settings it starts from, and which refresh each video frame shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "media/video_rate.h"
#include "option_words.h"
#include "programs/capture/capture_sound.h"
#include "programs/shell/program_options.h"
#include "soundkit/settings_file.h"
#include "test_support.h"

namespace {

// Runs a word list through the shared option parser with the program fixed to Capture, so the
// tests below exercise the capture tool's rules. It returns the parser's verdict and leaves the
// filled options and the error text in the caller's variables.
OptionsParse parse(const std::vector<std::string>& words, ProgramOptions& options,
                   std::string& error) {
    return parseWords(Program::Capture, words, options, error);
}

// One command line that must fail. The words are given already split, so an empty value, as in the
// empty --fps case, can be written as a word of its own.
struct Refusal {
    std::vector<std::string> words;
    const char* error;  // part of the one line
};

TEST(ProgramOptions, RefusesWhatItCannotTakeNamingTheOption) {
    // Apart from the word under test, each line names an output and is otherwise well formed, so
    // the refusal can be pinned to one option. Several values sit right at a limit: scale 0 and 10
    // are just outside 1 to 9, and 70.087 is just above the highest rate, 70.086. Where a message
    // was matched at length once, later cases match only its start.
    const Refusal cases[] = {
        {{"--log", "l", "--sound", "rate=5"},
         "--sound: bad value \"5\" for sound setting \"rate\""},
        {{"--log", "l", "--sound", "bits=12"}, "bad value \"12\" for sound setting \"bits\""},
        {{"--log", "l", "--sound", "interpolation=cubic"}, "\"interpolation\""},
        {{"--log", "l", "--sound", "rate=44100,volume=3"}, "unknown sound setting \"volume\""},
        {{"--log", "l", "--sound", "stereo"}, "\"stereo\" is not KEY=VALUE"},
        {{"--log", "l", "--sound"}, "--sound needs a value"},
        {{"--out", "o", "--scale", "0"}, "--scale takes a whole number from 1 to 9"},
        {{"--out", "o", "--scale", "10"}, "--scale takes"},
        {{"--out", "o", "--scale", "2x"}, "--scale takes"},
        {{"--video", "v.mp4", "--scaling", "bilinear"}, "--scaling takes sharp, nearest or smooth"},
        {{"--video", "v.mp4", "--fps", "70.087"}, "--fps takes a rate from 1 to 70.086"},
        {{"--video", "v.mp4", "--fps", "0.5"}, "--fps takes"},
        {{"--video", "v.mp4", "--fps", "60fps"}, "--fps takes"},
        {{"--video", "v.mp4", "--fps", "1/0"}, "--fps takes"},
        {{"--video", "v.mp4", "--fps", "-60"}, "--fps takes"},
        {{"--video", "v.mp4", "--fps", ""}, "--fps takes"},
        // Options that would change nothing.
        {{"--out", "o", "--fps", "60"}, "--fps is the video's rate: give --video too"},
        {{"--log", "l", "--scale", "2"}, "--scale is for the frames of --out and --video"},
        {{"--out", "o", "--scaling", "nearest"}, "--scaling is for scaled frames"},
        {{"--out", "o", "--lossless"}, "--lossless is for the video: give --video too"},
        // A container ffmpeg would pick from the name, refused before the run.
        {{"--video", "v.avi"}, "--video takes a name ending in .mp4, .mkv or .mov"},
        {{"--video", ".mp4"}, "--video takes a name ending in"},
        {{"--video", "v.mp4", "--lossless"}, "--lossless makes a Matroska file"},
    };
    for (const Refusal& c : cases) {
        // Both are made anew for each case, so an error left by one command line cannot satisfy
        // the check for the next.
        ProgramOptions options;
        std::string error;
        EXPECT_EQ(OptionsParse::Error, parse(c.words, options, error)) << c.words.back();
        EXPECT_NE(std::string::npos, error.find(c.error)) << c.words.back() << ": " << error;
        // A line break anywhere, even at the end, fails here: the parser returns bare text, and
        // whoever prints it adds the line's end.
        EXPECT_EQ(std::string::npos, error.find('\n')) << error;
    }
}

// --lossless takes no value: the options after it still pair up, wherever
// it stands; the name's ending is taken in any case.
TEST(ProgramOptions, LosslessTakesNoValueAndTheOptionsAroundItStillPair) {
    // The vector type is written out for each element because a range-for over a braced list needs
    // elements of one known type to deduce from. The flag stands first, in the middle and last; if
    // it swallowed the next word, --video or --seed would lose its name and the pairs after it
    // would shift.
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"--lossless", "--video", "v.MKV", "--seed", "3"},
          std::vector<std::string>{"--video", "v.MKV", "--lossless", "--seed", "3"},
          std::vector<std::string>{"--video", "v.MKV", "--seed", "3", "--lossless"}}) {
        ProgramOptions o;
        std::string error;
        ASSERT_EQ(OptionsParse::Run, parse(words, o, error)) << error;
        EXPECT_TRUE(o.lossless);
        EXPECT_EQ("v.MKV", o.videoFile);
        // value_or turns a missing seed into 0, so a lost --seed shows up as a failed comparison
        // with 3 instead of a read of an empty optional.
        EXPECT_EQ(3u, o.run.seed.value_or(0));
    }
}

TEST(ProgramOptions, TakesTheSoundSettingsScaleAndRate) {
    ProgramOptions o;
    std::string error;
    ASSERT_EQ(OptionsParse::Run,
              parse({"--video", "v.mp4", "--out", "o", "--sound", "saved,rate=22050,bits=8",
                     "--calm", "--scale", "3", "--scaling", "smooth", "--fps", "59.94"},
                    o, error))
        << error;
    EXPECT_EQ("saved,rate=22050,bits=8", o.run.sound);
    EXPECT_EQ(o.run.calm, std::optional<bool>(true)) << "a flag between options that take values";
    EXPECT_EQ(3, o.scale);
    EXPECT_EQ(DisplayScaling::Smooth, o.scaling);
    // The decimals become a fraction by dropping the point: 59.94 is 5994 frames in 100 seconds.
    // It is not reduced to 2997/50, so a change that reduces fractions must change this check too.
    EXPECT_EQ(5994u, o.videoRate.frames);
    EXPECT_EQ(100u, o.videoRate.seconds);

    ProgramOptions defaults;
    ASSERT_EQ(OptionsParse::Run, parse({"--out", "o"}, defaults, error));
    EXPECT_TRUE(defaults.run.sound.empty());
    // This tests that the optional is empty, not that it holds false: an explicit choice of the
    // exact variant would count as true here.
    EXPECT_FALSE(defaults.run.calm) << "the exact presentation unless asked";
    EXPECT_EQ(0, defaults.scale) << "PNG frames as display memory holds them";
    EXPECT_EQ(kDisplayRate.frames, defaults.videoRate.frames);
    EXPECT_EQ(kDisplayRate.seconds, defaults.videoRate.seconds);
}

// A rate's text and the fraction expected from it: frames shown in that many seconds, whole
// numbers so that no rounding enters.
struct RateCase {
    const char* text;
    std::uint64_t frames, seconds;
};

TEST(VideoRate, ReadsWholeDecimalAndFractionRates) {
    for (const RateCase& c :
         {RateCase{"60", 60, 1}, RateCase{"59.94", 5994, 100}, RateCase{"30000/1001", 30000, 1001},
          RateCase{"70.086", 70086, 1000}, RateCase{"1", 1, 1}, RateCase{"24.0", 240, 10}}) {
        // Neither 0 is a result expected below, so a parser that reports success without writing
        // both parts is caught.
        FrameRate rate{0, 0};
        ASSERT_TRUE(parseFrameRate(c.text, rate)) << c.text;
        EXPECT_EQ(c.frames, rate.frames) << c.text;
        EXPECT_EQ(c.seconds, rate.seconds) << c.text;
    }
    // These fix the grammar and the range: digits are needed on both sides of a point or slash,
    // there is no exponent and no second point, and the value must lie from 1 to 70.086. So
    // 70.0861 and 0.999 are well formed but out of range.
    for (const char* bad : {"70.0861", "71", "0", "0.999", ".5", "60.", "6e1", "60/0", "/2",
                            "30000/", "1.2.3", "99999999/1"}) {
        // The 7s are markers: a refused text must leave the caller's rate as it was, so a default
        // set beforehand survives.
        FrameRate rate{7, 7};
        EXPECT_FALSE(parseFrameRate(bad, rate)) << bad;
        EXPECT_EQ(7u, rate.frames) << bad << ": unchanged";
    }
}

TEST(VideoRate, EachFrameShowsTheRefreshOnScreenAtItsTime) {
    // At the display's rate, frame i is refresh i: each picture is held for
    // a whole number of refreshes, however long the video.
    for (std::uint64_t frame : {0ull, 1ull, 2ull, 69ull, 70ull, 3811ull, 1000000ull, 200000000ull})
        EXPECT_EQ(frame, refreshOfVideoFrame(frame, kDisplayRate)) << frame;
    // At 60 a second: frame i at i / 60 s, when refresh floor(i * 70.086 / 60)
    // is on screen; now and then one refresh is never shown.
    const std::uint64_t at60[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 14};
    // For example, frame 5 falls at 5.84 refreshes and shows 5, while frame 6 falls at 7.01 and
    // shows 7, so refresh 6 is skipped. Refresh 13 goes the same way between frames 11 and 12.
    for (std::uint64_t i = 0; i < std::size(at60); ++i)
        EXPECT_EQ(at60[i], refreshOfVideoFrame(i, FrameRate{60, 1})) << i;
    // 60000 frames at 60 a second last 1000 s, in which exactly 70086 refreshes pass. A rounded
    // step added up frame by frame would miss this number.
    EXPECT_EQ(70086u, refreshOfVideoFrame(60000, FrameRate{60, 1})) << "no drift in 1000 s";
    // Starts at 1 because the step looks back one frame, and the unsigned i - 1 would wrap at 0.
    // One frame lasts about 1.168 refreshes, so the step is 1 or 2: no refresh is repeated and no
    // two in a row are skipped.
    for (std::uint64_t i = 1; i < 10000; ++i) {
        const std::uint64_t step =
            refreshOfVideoFrame(i, FrameRate{60, 1}) - refreshOfVideoFrame(i - 1, FrameRate{60, 1});
        ASSERT_TRUE(step == 1 || step == 2) << i;
    }
    // Half the display's rate: every other refresh.
    EXPECT_EQ(200u, refreshOfVideoFrame(100, FrameRate{35043, 1000}));
}

// Which video frames the presents fill, as the native video and the web
// page's video both take them: each present held until the next, the later
// of two in one refresh shown, the last held to the end of the soundtrack.
TEST(VideoTimeline, EachPresentFillsTheFramesUpToTheNext) {
    // The copies list is one longer than the list of presents. The count before a present belongs
    // to the picture shown until then, or to black before the first; the last count belongs to the
    // final picture.
    struct Case {
        const char* name;
        FrameRate rate;
        std::vector<double> presentRefreshes;  // the time of each present, in refreshes
        double endRefreshes;
        std::vector<std::uint64_t> copies;  // before each present, then at the end
    };
    // In the case of two in one refresh, the present at 1.1 gets 0 frames because the one at 1.6
    // replaces it before refresh 1 is over. At 60 a second, the picture presented at refresh 6
    // gets 0, since frame 5 shows refresh 5 and frame 6 already shows 7.
    const Case cases[] = {
        {"one a refresh", kDisplayRate, {0, 1, 2}, 2.5, {0, 1, 1, 1}},
        {"black before a late first present", kDisplayRate, {2.3, 3}, 3.2, {2, 1, 1}},
        {"a still held for three refreshes", kDisplayRate, {0, 1, 4}, 4, {0, 1, 3, 1}},
        {"two in one refresh: the later shown", kDisplayRate, {0, 1.1, 1.6, 2}, 2, {0, 1, 0, 1, 1}},
        {"the soundtrack going on after the last", kDisplayRate, {0, 1}, 5.01, {0, 1, 5}},
        {"at 60 a second a refresh now and then unseen",
         FrameRate{60, 1},
         {0, 1, 2, 3, 4, 5, 6, 7},
         7,
         {0, 1, 1, 1, 1, 1, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        // The timeline carries the count of frames sent from call to call, so each case needs its
        // own, and the presents must be passed in order of time with the end last.
        VideoTimeline timeline;
        std::vector<std::uint64_t> copies;
        // Turns refreshes into the timeline's time units. The cast drops any fraction of a unit,
        // while whole refreshes stay exact and land right on a refresh's start.
        auto units = [](double refreshes) {
            return static_cast<std::uint64_t>(refreshes * static_cast<double>(kUnitsPerRetrace));
        };
        for (double at : c.presentRefreshes)
            copies.push_back(videoFramesBeforePresent(timeline, units(at), c.rate));
        copies.push_back(videoFramesAtEnd(timeline, units(c.endRefreshes), c.rate));
        EXPECT_EQ(c.copies, copies) << c.name;
        // The running count in the timeline must equal the sum of what the calls returned, or
        // later presents would be placed against the wrong frame.
        std::uint64_t total = 0;
        for (std::uint64_t n : copies) total += n;
        EXPECT_EQ(total, timeline.framesSent) << c.name;
    }
}

class CaptureSound : public TempFolderTest {
   protected:
    // Parses a real command line instead of filling the field by hand, so the value also passes
    // the parser's own check. It uses EXPECT because GoogleTest's ASSERT macros return without a
    // value and cannot stand in a function that returns one.
    static ProgramOptions withSound(const std::string& value) {
        ProgramOptions o;
        std::string error;
        EXPECT_EQ(OptionsParse::Run, parse({"--log", "l", "--sound", value}, o, error)) << error;
        return o;
    }
    // The settings file vornitch keeps in the settings folder `name` of the test's folder.
    std::string settingsIn(const std::string& name) { return soundSettingsFileIn(path(name)); }
};

TEST_F(CaptureSound, SavedReadsTheRememberedFileAndTheCommandLineGoesOverIt) {
    std::filesystem::create_directory(path("config"));
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the settings are read.
    std::ofstream(path("config/sound.conf"))
        << "# from the setup page\nrate=32000\nbits=8\nreverb=40\ncalm=yes\n";
    SoundSettings s;
    std::optional<bool> calm;
    std::string error, note;
    ASSERT_TRUE(captureSoundSettings(withSound("saved,bits=16"), settingsIn("config"), s, calm,
                                     error, note))
        << error;
    EXPECT_EQ(calm, std::optional<bool>(true)) << "the file's calm line, for the run";
    EXPECT_EQ(32000, s.mixRate);
    EXPECT_EQ(1, s.sixteenBit) << "the command line goes over the file";
    EXPECT_EQ(40, s.reverb);
    EXPECT_EQ("", note);

    // Reuses the settings filled by the call above, whose rate was 32000. The 44100 expected below
    // therefore also shows that each call starts from the defaults and not from what the caller's
    // object held.
    ASSERT_TRUE(
        captureSoundSettings(withSound("stereo=no"), settingsIn("config"), s, calm, error, note));
    EXPECT_EQ(44100, s.mixRate) << "without saved, the file is not read";
    EXPECT_EQ(0, s.stereo);
}

// The settings file is named with the system's own separator.
TEST_F(CaptureSound, AMissingFileMeansTheDefaultsAndABrokenOneIsRefused) {
#ifdef _WIN32
    const std::string separator = "\\";
#else
    const std::string separator = "/";
#endif
    SoundSettings s;
    std::optional<bool> calm;
    std::string error, note;
    // A missing file is no failure: the call succeeds with the defaults and says so in the note,
    // while the error is kept for refusals.
    ASSERT_TRUE(
        captureSoundSettings(withSound("saved"), settingsIn("nowhere"), s, calm, error, note));
    EXPECT_EQ(44100, s.mixRate);
    EXPECT_NE(std::string::npos, note.find("nowhere" + separator + "sound.conf yet")) << note;

    std::filesystem::create_directory(path("config"));
    std::ofstream(path("config/sound.conf")) << "rate=fast\n";
    note.clear();
    // A remembered value that cannot be read refuses the run instead of falling back to the
    // default, and the error names the file, since the bad value is not on the command line.
    EXPECT_FALSE(
        captureSoundSettings(withSound("saved"), settingsIn("config"), s, calm, error, note));
    EXPECT_NE(std::string::npos, error.find("config" + separator + "sound.conf")) << error;
    EXPECT_EQ(std::string::npos, error.find('\n'));
}

}  // namespace
