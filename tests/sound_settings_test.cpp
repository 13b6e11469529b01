// The sound settings as text and as the remembered file: what is taken, what
// is refused, and that a written file reads back as the same settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "soundkit/settings_file.h"
#include "soundkit/settings_text.h"
#include "test_support.h"

namespace {

SoundSettings defaults() {
    SoundSettings s;
    setSoundDefaults(s);
    return s;
}

struct Accepted {
    const char* text;
    std::int32_t SoundSettings::*field;
    std::int32_t value;
};

TEST(SoundSettingsText, EachKeyTakesItsValues) {
    const Accepted cases[] = {
        {"rate=48000", &SoundSettings::mixRate, 48000},
        {"rate=11025", &SoundSettings::mixRate, 11025},
        {"bits=8", &SoundSettings::sixteenBit, 0},
        {"bits=16", &SoundSettings::sixteenBit, 1},
        {"stereo=no", &SoundSettings::stereo, 0},
        {"stereo=off", &SoundSettings::stereo, 0},
        {"stereo=1", &SoundSettings::stereo, 1},
        {"interpolation=none", &SoundSettings::interpolate, 0},
        {"interpolation=spline", &SoundSettings::interpolate, 2},
        {"amplify=800", &SoundSettings::amplify, 800},
        {"amplify=0", &SoundSettings::amplify, 0},
        {"panning=-100", &SoundSettings::panning, -100},
        {"reverb=-100", &SoundSettings::reverb, -100},
        {"chorus=55", &SoundSettings::chorus, 55},
        {"surround=on", &SoundSettings::surround, 1},
        {" reverb = 30 ", &SoundSettings::reverb, 30},
    };
    for (const Accepted& c : cases) {
        SoundSettings s = defaults();
        std::string error;
        EXPECT_TRUE(applySoundSettingsList(c.text, ',', s, error)) << c.text << ": " << error;
        EXPECT_EQ(s.*c.field, c.value) << c.text;
    }
}

TEST(SoundSettingsText, RefusesAWrongKeyOrValueAndChangesNothing) {
    const char* const refused[] = {
        "rate=8000",  "rate=96000",          "rate=44k",
        "bits=24",    "stereo=maybe",        "amplify=801",
        "amplify=-1", "panning=101",         "reverb=-101",
        "chorus=",    "interpolation=cubic", "volume=3",
        "rate",       "rate=48000,bits=12",  "rate=99999999999999999999",
    };
    for (const char* text : refused) {
        SoundSettings s = defaults();
        std::string error;
        EXPECT_FALSE(applySoundSettingsList(text, ',', s, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(error.find('\n'), std::string::npos) << text;
        EXPECT_EQ(s.mixRate, 44100) << text << ": a refused list must change nothing";
        EXPECT_EQ(s.sixteenBit, 1) << text;
    }
}

TEST(SoundSettingsText, AWrittenFileReadsBackTheSameSettings) {
    SoundSettings chosen = defaults();
    chosen.mixRate = 22050;
    chosen.sixteenBit = 0;
    chosen.stereo = 0;
    chosen.interpolate = 2;
    chosen.amplify = 250;
    chosen.panning = -40;
    chosen.reverb = -100;
    chosen.chorus = 70;
    chosen.surround = 1;
    const std::string text = "# written by vornitch\n\n" + formatSoundSettings(chosen);

    SoundSettings read = defaults();
    std::string error;
    ASSERT_TRUE(applySoundSettingsList(text, '\n', read, error)) << error;
    EXPECT_EQ(formatSoundSettings(read), formatSoundSettings(chosen));
}

using RememberedSettings = TempFolderTest;

TEST_F(RememberedSettings, ASavedFileIsReadBackIntoANewFolder) {
    SoundSettings chosen = defaults();
    chosen.mixRate = 48000;
    chosen.reverb = 40;
    std::string error;
    ASSERT_TRUE(saveSoundSettingsFile("config/vornitch/sound.conf", chosen,
                                      "Built-in Audio = Analog Stereo", error))
        << error;
    EXPECT_FALSE(std::filesystem::exists("config/vornitch/sound.conf.new"));

    SoundSettings read = defaults();
    std::string device;
    EXPECT_EQ(loadSoundSettingsFile("config/vornitch/sound.conf", read, device, error),
              SettingsFileResult::Loaded)
        << error;
    EXPECT_EQ(read.mixRate, 48000);
    EXPECT_EQ(read.reverb, 40);
    EXPECT_EQ(device, "Built-in Audio = Analog Stereo");
}

// A name that would not read back as the same one line is not written: the
// next start then begins from detection's device, with the other values kept.
TEST_F(RememberedSettings, ADeviceNameThatWouldNotReadBackIsLeftOut) {
    for (const char* name : {"", " padded", "first line\nrate=8000", "cr\r"}) {
        SoundSettings chosen = defaults();
        chosen.mixRate = 32000;
        std::string error;
        ASSERT_TRUE(saveSoundSettingsFile("sound.conf", chosen, name, error)) << error;
        SoundSettings read = defaults();
        std::string device = "before";
        EXPECT_EQ(loadSoundSettingsFile("sound.conf", read, device, error),
                  SettingsFileResult::Loaded)
            << error;
        EXPECT_EQ(device, "") << "saved as " << name;
        EXPECT_EQ(read.mixRate, 32000) << name;
    }
}

TEST_F(RememberedSettings, AHandWrittenDeviceLineIsTakenAndTheLastOneCounts) {
    std::ofstream("sound.conf") << "# mine\ndevice = quiet \r\nrate=22050\ndevice=default output\n";
    SoundSettings s = defaults();
    std::string device, error;
    ASSERT_EQ(loadSoundSettingsFile("sound.conf", s, device, error), SettingsFileResult::Loaded)
        << error;
    EXPECT_EQ(device, "default output");
    EXPECT_EQ(s.mixRate, 22050);
}

// The calm choice has a line of its own; a program that does not ask for it
// (the capture's --sound saved) still reads the file, and a calm line with
// another value makes the file broken like any bad line.
TEST_F(RememberedSettings, TheCalmChoiceIsKeptOnALineOfItsOwn) {
    for (const std::optional<bool> chosen :
         {std::optional<bool>(true), std::optional<bool>(false), std::optional<bool>()}) {
        std::string error;
        ASSERT_TRUE(saveSoundSettingsFile("sound.conf", defaults(), "quiet", error, chosen))
            << error;
        SoundSettings s = defaults();
        std::string device;
        std::optional<bool> calm = !chosen.value_or(true);
        ASSERT_EQ(loadSoundSettingsFile("sound.conf", s, device, error, &calm),
                  SettingsFileResult::Loaded)
            << error;
        EXPECT_EQ(calm, chosen);
        EXPECT_EQ(device, "quiet");
        EXPECT_EQ(loadSoundSettingsFile("sound.conf", s, device, error), SettingsFileResult::Loaded)
            << "without asking for calm: " << error;
    }
    std::ofstream("hand.conf") << "calm = no\nrate=22050\ncalm=yes \r\n";
    std::ofstream("bad.conf") << "rate=22050\ncalm=maybe\n";
    SoundSettings s = defaults();
    std::string device, error;
    std::optional<bool> calm;
    ASSERT_EQ(loadSoundSettingsFile("hand.conf", s, device, error, &calm),
              SettingsFileResult::Loaded)
        << error;
    EXPECT_EQ(calm, std::optional<bool>(true)) << "the last line counts";
    EXPECT_EQ(s.mixRate, 22050);
    s = defaults();
    calm.reset();
    EXPECT_EQ(loadSoundSettingsFile("bad.conf", s, device, error, &calm),
              SettingsFileResult::Broken);
    EXPECT_NE(error.find("maybe"), std::string::npos) << error;
    EXPECT_FALSE(calm.has_value());
    EXPECT_EQ(s.mixRate, 44100) << "nothing taken from a broken file";
}

TEST_F(RememberedSettings, NoFileChangesNothing) {
    SoundSettings s = defaults();
    std::string device = "kept", error;
    EXPECT_EQ(loadSoundSettingsFile("nothing-here.conf", s, device, error),
              SettingsFileResult::Absent);
    EXPECT_EQ(formatSoundSettings(s), formatSoundSettings(defaults()));
    EXPECT_EQ(device, "kept");
}

TEST_F(RememberedSettings, ABrokenOrForeignFileIsReportedOnOneLineAndIgnored) {
    std::filesystem::create_directory("a-folder");
    std::ofstream("garbage.conf") << "rate=48000\nthis is not a setting\n";
    std::ofstream("foreign.conf") << std::string(20000, 'x');
    std::ofstream("binary.conf") << std::string("rate=48000\0\1\2", 13);
    std::vector<const char*> paths = {"a-folder", "garbage.conf", "foreign.conf", "binary.conf"};
#ifndef _WIN32
    std::filesystem::create_symlink("/dev/zero", "endless.conf");  // a file without an end
    paths.push_back("endless.conf");
#endif
    std::ofstream("device-then-garbage.conf") << "device=quiet\nrate=fast\n";
    paths.push_back("device-then-garbage.conf");
    for (const char* path : paths) {
        SoundSettings s = defaults();
        std::string device, error;
        EXPECT_EQ(loadSoundSettingsFile(path, s, device, error), SettingsFileResult::Broken)
            << path;
        EXPECT_EQ(device, "") << path << ": a broken file gives no device either";
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_EQ(s.mixRate, 44100) << path;
    }
}

TEST_F(RememberedSettings, AFolderThatCannotBeMadeIsAFailureNotACrash) {
    std::ofstream("plain-file") << "x";
    std::string error;
    EXPECT_FALSE(saveSoundSettingsFile("plain-file/vornitch/sound.conf", defaults(), "", error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
