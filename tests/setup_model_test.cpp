// The setup page's model: its rows, its keys and its values, apart from any
// terminal or console.
#include <gtest/gtest.h>

#include <algorithm>

#include "sequence/calm.h"
#include "soundkit/setup_screen.h"

namespace {

SetupState threeDevices() {
    SoundSettings presets;
    setSoundDefaults(presets);
    return makeSetupState({quietDevice(),
                           {"default output", nullptr, "", true},
                           {"Speakers", nullptr, "Speakers", false}},
                          1, presets, false);
}

// The device remembered from last time is where the page starts, when it is
// still there; otherwise detection decides, as on a first start.
TEST(SetupModel, StartsOnTheRememberedDeviceWhileItIsListed) {
    const std::vector<SoundDevice> devices = threeDevices().devices;
    const struct {
        const char* remembered;
        int starting;
    } cases[] = {
        {"Speakers", 2}, {"quiet", 0}, {"", 1}, {"Headphones (unplugged)", 1}, {"speakers", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.starting, startingSoundDevice(devices, c.remembered)) << c.remembered;
    EXPECT_EQ(0, startingSoundDevice({quietDevice()}, "Speakers")) << "only quiet left";
}

TEST(SetupModel, ShowsItsRowsInTheirOrder) {
    const char* expected[] = {
        " device:", "   port:", "  port2:", "    dma:", "   dma2:", "    irq:",
        "   irq2:", "   rate:", " 16 bit:", " stereo:", "intrplt:", "amplify:",
        "panning:", " reverb:", " chorus:", "   srnd:", "   calm:"};
    const SetupState s = threeDevices();
    ASSERT_EQ(17, setupRowCount());
    for (int row = 0; row < setupRowCount(); ++row) EXPECT_STREQ(expected[row], setupRowLabel(row));
    EXPECT_EQ("default output", setupRowValue(s, 0));
    EXPECT_EQ("none", setupRowValue(s, 1)) << "no card resources";
    EXPECT_EQ("44100 Hz", setupRowValue(s, 7));
    EXPECT_EQ("linear", setupRowValue(s, 10));
    EXPECT_EQ("100 %", setupRowValue(s, 12));
}

TEST(SetupModel, ReturnTwiceStartsEscTwiceQuitsAnythingBetweenDisarms) {
    SetupState s = threeDevices();
    setupHandleKey(s, SetupKey::Return);
    setupHandleKey(s, SetupKey::Down);
    setupHandleKey(s, SetupKey::Return);
    EXPECT_EQ(SetupOutcome::Running, s.outcome);
    setupHandleKey(s, SetupKey::Return);
    EXPECT_EQ(SetupOutcome::Start, s.outcome);

    SetupState q = threeDevices();
    setupHandleKey(q, SetupKey::Escape);
    setupHandleKey(q, SetupKey::Return);
    setupHandleKey(q, SetupKey::Escape);
    EXPECT_EQ(SetupOutcome::Running, q.outcome);
    setupHandleKey(q, SetupKey::Escape);
    EXPECT_EQ(SetupOutcome::Quit, q.outcome);
}

TEST(SetupModel, ArrowsSkipTheCardRowsAndChangeValuesWithinRange) {
    SetupState s = threeDevices();
    setupHandleKey(s, SetupKey::Right);
    EXPECT_EQ("Speakers", setupRowValue(s, 0));
    setupHandleKey(s, SetupKey::Right);
    EXPECT_EQ("quiet", setupRowValue(s, 0)) << "the device list wraps";
    setupHandleKey(s, SetupKey::Down);
    EXPECT_EQ(7, s.row) << "port to irq2 cannot change, so they are skipped";
    setupHandleKey(s, SetupKey::Right);
    setupHandleKey(s, SetupKey::Right);
    EXPECT_EQ(48000, s.values.mixRate) << "48000 is the highest rate offered";
    for (int i = 0; i < 9; ++i) setupHandleKey(s, SetupKey::Left);
    EXPECT_EQ(11025, s.values.mixRate);
    for (int i = 0; i < 5; ++i) setupHandleKey(s, SetupKey::Down);
    EXPECT_EQ(12, s.row);
    for (int i = 0; i < 30; ++i) setupHandleKey(s, SetupKey::Left);
    EXPECT_EQ(-100, s.values.panning);
    setupHandleKey(s, SetupKey::Up);
    for (int i = 0; i < 100; ++i) setupHandleKey(s, SetupKey::Right);
    EXPECT_EQ(800, s.values.amplify);
    setupHandleKey(s, SetupKey::Up);
    setupHandleKey(s, SetupKey::Up);
    EXPECT_EQ(9, s.row);
}

// The calm row is the last one, one Up from the device; the page says what
// it is for under the rows and still fits a terminal of 24 lines.
TEST(SetupModel, TheCalmRowTogglesAndThePageWarnsOfTheFlashing) {
    SetupState s = threeDevices();
    const int calmRow = setupRowCount() - 1;
    EXPECT_EQ("no", setupRowValue(s, calmRow)) << "the exact presentation unless chosen";
    setupHandleKey(s, SetupKey::Up);
    EXPECT_EQ(calmRow, s.row);
    setupHandleKey(s, SetupKey::Right);
    EXPECT_TRUE(s.calm);
    EXPECT_EQ("yes", setupRowValue(s, s.row));
    setupHandleKey(s, SetupKey::Left);
    EXPECT_FALSE(s.calm);

    EXPECT_NE(std::string::npos, std::string(kSetupFlashWarning).find("calm: yes"))
        << "the warning names the row that answers it";
    const std::string unnoted = renderSetupPage(s);
    s.note = kSetupFlashWarning;  // what the presentation hands the page
    const std::string page = renderSetupPage(s);
    EXPECT_NE(std::string::npos, page.find(kSetupFlashWarning));
    EXPECT_EQ(std::count(page.begin(), page.end(), '\n'),
              std::count(unnoted.begin(), unnoted.end(), '\n'))
        << "the line is there with or without a note";
    int lines = 1;
    for (std::size_t at = page.find("\r\n"); at != std::string::npos;
         at = page.find("\r\n", at + 2))
        ++lines;
    EXPECT_LE(lines, 24) << "the last line break must not scroll a 24-line terminal";
    for (std::size_t at = 0, end = 0; at < page.size(); at = end + 2) {
        end = page.find("\r\n", at);
        if (end == std::string::npos) end = page.size();
        const std::string line = page.substr(at, end - at);
        const std::size_t shown = line.size() - (line.find("\x1b[K") != std::string::npos ? 3 : 0);
        EXPECT_LE(shown, 80u) << line;
    }
}

TEST(SetupModel, ReverbAndChorusRunFromMinus100To100) {
    for (int row : {13, 14}) {
        SetupState s = threeDevices();
        while (s.row != row) setupHandleKey(s, SetupKey::Down);
        EXPECT_EQ("0 %", setupRowValue(s, row)) << "normal";
        for (int i = 0; i < 3; ++i) setupHandleKey(s, SetupKey::Left);
        EXPECT_EQ("-30 % (as 0: XM songs have none of their own)", setupRowValue(s, row))
            << "below 0 it takes from the song's own share";
        for (int i = 0; i < 20; ++i) setupHandleKey(s, SetupKey::Left);
        EXPECT_EQ("-100 % (as 0: XM songs have none of their own)", setupRowValue(s, row));
        for (int i = 0; i < 30; ++i) setupHandleKey(s, SetupKey::Right);
        EXPECT_EQ("100 %", setupRowValue(s, row)) << "full";
    }
    SoundSettings presets;
    setSoundDefaults(presets);
    presets.reverb = -60;
    presets.chorus = -300;
    const SetupState s = makeSetupState({quietDevice()}, 0, presets, false);
    EXPECT_EQ(-60, s.values.reverb) << "a negative preset is kept";
    EXPECT_EQ(-100, s.values.chorus) << "out of range, brought to the nearest end";
}

}  // namespace
