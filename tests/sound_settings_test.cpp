// The sound settings as text and as the remembered file: what is taken, what
// is refused, and that a written file reads back as the same settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "build_paths.h"
#include "soundkit/settings_file.h"
#include "soundkit/settings_text.h"
#include "soundkit/setup_screen.h"
#include "test_support.h"

namespace {

SoundSettings defaults() {
    SoundSettings s;
    setSoundDefaults(s);
    return s;
}

// Every setting away from its default.
SoundSettings everyValueChanged() {
    SoundSettings s = defaults();
    s.mixRate = 22050;
    s.sixteenBit = 0;
    s.stereo = 0;
    s.interpolate = 2;
    s.amplify = 250;
    s.panning = -40;
    s.reverb = -100;
    s.chorus = 70;
    s.surround = 1;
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
        EXPECT_EQ(0, applySoundSettingsList(c.text, ',', s, error)) << c.text << ": " << error;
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
        "calm=maybe",
    };
    for (const char* text : refused) {
        SoundSettings s = defaults();
        std::string error;
        EXPECT_EQ(kKitBadSetting, applySoundSettingsList(text, ',', s, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(error.find('\n'), std::string::npos) << text;
        EXPECT_EQ(s.mixRate, 44100) << text << ": a refused list must change nothing";
        EXPECT_EQ(s.sixteenBit, 1) << text;
    }
}

TEST(SoundSettingsText, AWrittenFileReadsBackTheSameSettings) {
    const SoundSettings chosen = everyValueChanged();
    const std::string text = "# written by vornitch\n\n" + formatSoundSettings(chosen);

    SoundSettings read = defaults();
    std::string error;
    ASSERT_EQ(0, applySoundSettingsList(text, '\n', read, error)) << error;
    EXPECT_EQ(formatSoundSettings(read), formatSoundSettings(chosen));
}

// The text and the setup page name the same value each in their own words:
// a name swapped or a unit lost would still read back, so they are spelled
// out here, row by row.
TEST(SoundSettingsText, EachRowIsWrittenAndShownInItsOwnWords) {
    const SoundSettings s = everyValueChanged();
    EXPECT_EQ(formatSoundSettings(s),
              "rate=22050\nbits=8\nstereo=no\ninterpolation=spline\namplify=250\npanning=-40\n"
              "reverb=-100\nchorus=70\nsurround=on\n");
    const SetupState page = makeSetupState({quietDevice()}, 0, s, true);
    const char* const shown[] = {"22050 Hz",
                                 "no",
                                 "no",
                                 "spline",
                                 "250 %",
                                 "-40 %",
                                 "-100 % (as 0: XM songs have none of their own)",
                                 "70 %",
                                 "on",
                                 "yes"};
    for (int row = 7; row < 17; ++row)
        EXPECT_EQ(shown[row - 7], setupRowValue(page, row)) << setupRowLabel(row);

    SoundSettings others = defaults();
    others.interpolate = 0;
    EXPECT_NE(std::string::npos, formatSoundSettings(others).find("bits=16\nstereo=yes\n"
                                                                  "interpolation=none\n"));
    EXPECT_NE(std::string::npos, formatSoundSettings(others).find("surround=off\n"));
    EXPECT_EQ("yes", setupRowValue(makeSetupState({quietDevice()}, 0, others, false), 8));
}

using RememberedSettings = TempFolderTest;

int loadIgnoringCalm(const std::string& path, SoundSettings& settings, std::string& device,
                     std::string& error) {
    std::optional<bool> calm;
    return loadSoundSettingsFile(path, settings, device, calm, error);
}

// Calm is the presentation's choice, kept in the file on a line of its own
// beside the sound settings, and never taken as one of them.
TEST_F(RememberedSettings, CalmIsKeptBesideTheSoundSettingsNotAmongThem) {
    for (const std::optional<bool> calm :
         {std::optional<bool>(), std::optional<bool>(true), std::optional<bool>(false)}) {
        std::string error;
        ASSERT_EQ(0, saveSoundSettingsFile(path("sound.conf"), defaults(), "quiet", calm, error));
        SoundSettings read = defaults();
        std::string device;
        std::optional<bool> readCalm = true;
        ASSERT_EQ(0, loadSoundSettingsFile(path("sound.conf"), read, device, readCalm, error))
            << error;
        EXPECT_EQ(calm, readCalm);
    }
    std::ofstream(path("hand.conf")) << "calm = on\nrate=22050\ncalm=yes\n";
    SoundSettings s = defaults();
    std::string device, error;
    std::optional<bool> calm;
    ASSERT_EQ(0, loadSoundSettingsFile(path("hand.conf"), s, device, calm, error)) << error;
    EXPECT_EQ(calm, std::optional<bool>(true));
    std::ofstream(path("bad.conf")) << "calm=maybe\n";
    EXPECT_EQ(kKitBadSetting, loadSoundSettingsFile(path("bad.conf"), s, device, calm, error));
    EXPECT_NE(std::string::npos, error.find("\"maybe\"")) << error;
    SoundSettings untouched = defaults();
    EXPECT_EQ(kKitBadSetting, applySoundSettingsList("calm=yes", ',', untouched, error));
    EXPECT_NE(std::string::npos, error.find("not a sound setting")) << error;
}

TEST_F(RememberedSettings, ASavedFileIsReadBackIntoANewFolder) {
    SoundSettings chosen = defaults();
    chosen.mixRate = 48000;
    chosen.reverb = 40;
    std::string error;
    ASSERT_EQ(0, saveSoundSettingsFile(path("config/vornitch/sound.conf"), chosen,
                                       "Built-in Audio = Analog Stereo", std::nullopt, error))
        << error;
    EXPECT_FALSE(std::filesystem::exists(path("config/vornitch/sound.conf.new")));

    SoundSettings read = defaults();
    std::string device;
    EXPECT_EQ(loadIgnoringCalm(path("config/vornitch/sound.conf"), read, device, error), 0)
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
        ASSERT_EQ(0, saveSoundSettingsFile(path("sound.conf"), chosen, name, std::nullopt, error))
            << error;
        SoundSettings read = defaults();
        std::string device = "before";
        EXPECT_EQ(loadIgnoringCalm(path("sound.conf"), read, device, error), 0) << error;
        EXPECT_EQ(device, "") << "saved as " << name;
        EXPECT_EQ(read.mixRate, 32000) << name;
    }
}

TEST_F(RememberedSettings, AHandWrittenDeviceLineIsTakenAndTheLastOneCounts) {
    std::ofstream(path("sound.conf"))
        << "# mine\ndevice = quiet \r\nrate=22050\ndevice=default output\n";
    SoundSettings s = defaults();
    std::string device, error;
    ASSERT_EQ(loadIgnoringCalm(path("sound.conf"), s, device, error), 0) << error;
    EXPECT_EQ(device, "default output");
    EXPECT_EQ(s.mixRate, 22050);
}

TEST_F(RememberedSettings, AFileSavedByNotepadReadsAsTheSameSettings) {
    // UTF-8 with a byte-order mark and CR LF line ends, the device line first.
    std::ofstream(path("notepad.conf"), std::ios::binary)
        << "\xEF\xBB\xBF"
           "device=default output\r\nrate=22050\r\nbits=8\r\nreverb=-40\r\n";
    std::ofstream(path("plain.conf"), std::ios::binary)
        << "device=default output\nrate=22050\nbits=8\nreverb=-40\n";
    SoundSettings fromNotepad = defaults(), plain = defaults();
    std::string notepadDevice, plainDevice, error;
    ASSERT_EQ(loadIgnoringCalm(path("notepad.conf"), fromNotepad, notepadDevice, error), 0)
        << error;
    ASSERT_EQ(loadIgnoringCalm(path("plain.conf"), plain, plainDevice, error), 0) << error;
    EXPECT_EQ(formatSoundSettings(fromNotepad), formatSoundSettings(plain));
    EXPECT_NE(formatSoundSettings(fromNotepad), formatSoundSettings(defaults()));
    EXPECT_EQ(notepadDevice, "default output");
}

TEST_F(RememberedSettings, NoFileChangesNothing) {
    SoundSettings s = defaults();
    std::string device = "kept", error;
    EXPECT_EQ(loadIgnoringCalm(path("nothing-here.conf"), s, device, error), kKitNoSettingsFile);
    EXPECT_EQ(formatSoundSettings(s), formatSoundSettings(defaults()));
    EXPECT_EQ(device, "kept");
}

TEST_F(RememberedSettings, ABrokenOrForeignFileIsReportedOnOneLineAndIgnored) {
    std::filesystem::create_directory(path("a-folder"));
    std::ofstream(path("garbage.conf")) << "rate=48000\nthis is not a setting\n";
    std::ofstream(path("foreign.conf")) << std::string(20000, 'x');
    std::ofstream(path("binary.conf")) << std::string("rate=48000\0\1\2", 13);
    std::ofstream(path("device-then-garbage.conf")) << "device=quiet\nrate=fast\n";
    struct Broken {
        const char* name;
        int result;
    };
    std::vector<Broken> files = {{"a-folder", kKitNotASettingsFile},
                                 {"garbage.conf", kKitBadSetting},
                                 {"foreign.conf", kKitNotASettingsFile},
                                 {"binary.conf", kKitNotASettingsFile},
                                 {"device-then-garbage.conf", kKitBadSetting}};
#ifndef _WIN32
    std::filesystem::create_symlink("/dev/zero", path("endless.conf"));  // a file without an end
    files.push_back({"endless.conf", kKitNotASettingsFile});
#endif
    for (const Broken& file : files) {
        const std::string at = path(file.name);
        SoundSettings s = defaults();
        std::string device, error;
        EXPECT_EQ(loadIgnoringCalm(at, s, device, error), file.result) << at;
        EXPECT_EQ(device, "") << at << ": a broken file gives no device either";
        EXPECT_NE(error.find(at), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_EQ(s.mixRate, 44100) << at;
    }
}

// A file that would retitle and clear the terminal if its lines were
// printed as they stand: the one line that reports it shows them escaped.
TEST_F(RememberedSettings, ControlBytesInTheFileReachTheTerminalEscaped) {
    const std::string at = std::string(buildPaths::fixturesDir) + "/conf-escape/sound.conf";
    SoundSettings s = defaults();
    std::string device, error;
    EXPECT_EQ(loadIgnoringCalm(at, s, device, error), kKitBadSetting);
    EXPECT_NE(error.find("sound setting \"\\x1B]0;TITLE-INJECTED\\x07\\x1B[2J\\x1B[31mrate\" "
                         "is not KEY=VALUE"),
              std::string::npos)
        << error;
    for (const char c : error)
        EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) << error;
    EXPECT_EQ(s.mixRate, 44100) << "nothing of the file is taken";
    // The same for a value and a key given on a command line.
    for (const char* list : {"rate=\x1B[2J", "\x1B[2J=1"}) {
        EXPECT_EQ(applySoundSettingsList(list, ',', s, error), kKitBadSetting) << list;
        EXPECT_NE(error.find("\\x1B[2J"), std::string::npos) << error;
        EXPECT_EQ(error.find('\x1B'), std::string::npos) << error;
    }
}

// A link planted as the temporary file is replaced, not written through;
// one as the file itself is refused on one line.
TEST_F(RememberedSettings, ALinkIsNeverWrittenThrough) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need rights a Windows test does not have";
#else
    std::ofstream(path("outside")) << "ok";
    std::filesystem::create_directories(path("config"));
    std::filesystem::create_symlink("../outside", path("config/sound.conf.new"));
    std::string error;
    EXPECT_EQ(0,
              saveSoundSettingsFile(path("config/sound.conf"), defaults(), "", std::nullopt, error))
        << error;
    EXPECT_EQ("ok", slurp(path("outside")));
    EXPECT_FALSE(std::filesystem::is_symlink(path("config/sound.conf")));

    std::filesystem::remove(path("config/sound.conf"));
    std::filesystem::create_symlink("../outside", path("config/sound.conf"));
    EXPECT_NE(
        0, saveSoundSettingsFile(path("config/sound.conf"), defaults(), "", std::nullopt, error));
    EXPECT_EQ("cannot replace " + path("config/sound.conf") + ": it is a symbolic link", error);
    EXPECT_EQ("ok", slurp(path("outside")));
#endif
}

TEST_F(RememberedSettings, AFolderThatCannotBeMadeIsAFailureNotACrash) {
    std::ofstream(path("plain-file")) << "x";
    std::string error;
    EXPECT_EQ(kKitCannotWrite, saveSoundSettingsFile(path("plain-file/vornitch/sound.conf"),
                                                     defaults(), "", std::nullopt, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
