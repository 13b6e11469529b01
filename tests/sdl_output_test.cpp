// The kit on SDL's audio output: what it does when SDL's device will not
// open, and detection's choice when SDL lists one. (The other kit tests run
// on the quiet and capture outputs and link no SDL.)
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "env_var.h"
#include "music/music.h"
#include "soundkit/kit.h"
#include "soundkit/kit_active.h"
#include "test_support.h"

namespace {

TEST(MusicControl, DeviceThatWillNotOpenPrintsCouldNotInitAndStopIsHarmless) {
    // SDL's file-writing driver, aimed at a folder that does not exist.
    setEnvVar("SDL_AUDIODRIVER", "disk");
    setEnvVar("SDL_DISKAUDIOFILE", "/nonexistent-folder/audio.raw");
    MusicStart start;
    setSoundDefaults(start.sound.settings);
    start.sound.settings.showSetup = 0;
    start.songPath = "never-opened.xm";
    Music music;
    SetupPageChoice page;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    startMusic(music, start, page);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(kitLineAsRead("could not init"), testing::internal::GetCapturedStdout());
    // The kit names the output and says why, once, on one line; the music
    // layer's line after it names the song and what became of it.
    EXPECT_EQ(0u, said.find("vornitch: the sound output \"default output\" did not open: "))
        << said;
    EXPECT_EQ(said.find('\n') + 1,
              said.find("vornitch: never-opened.xm: not played: the sound output did not open\n"))
        << said;
    EXPECT_EQ(2, std::count(said.begin(), said.end(), '\n')) << said;
    EXPECT_EQ(0, followSong(music));
    EXPECT_FALSE(music.playing);
    stopMusic(music);
    unsetEnvVar("SDL_AUDIODRIVER");
    unsetEnvVar("SDL_DISKAUDIOFILE");
}

// The device chosen last time is only where the setup page starts; with no
// page, the kit plays on what detection finds, as it always has.
TEST(KitSteps, WithoutTheSetupPageDetectionChoosesWhateverWasChosenBefore) {
    setEnvVar("SDL_AUDIODRIVER", "dummy");  // lists a default output
    unsetEnvVar("IMSSETUP");
    SoundStart start;
    setSoundDefaults(start.settings);
    start.settings.showSetup = 0;
    start.preferredDevice = "quiet";
    SetupPageChoice page;
    ASSERT_EQ(0, initSound(start, &page));
    EXPECT_EQ("default output", kitActiveOutput().deviceName);
    EXPECT_FALSE(page.started);
    closeSound();
    unsetEnvVar("SDL_AUDIODRIVER");
}

}  // namespace
