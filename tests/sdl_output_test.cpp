// The kit on SDL's audio output: what it does when SDL's device will not
// open, and detection's choice when SDL lists one. (The other kit tests run
// on the quiet and capture outputs and link no SDL.)
#include <gtest/gtest.h>

#include <string>

#include "env_var.h"
#include "music/music.h"
#include "soundkit/kit.h"
#include "soundkit/kit_active.h"

namespace {

TEST(MusicControl, DeviceThatWillNotOpenPrintsCouldNotInitAndStopIsHarmless) {
    // SDL's file-writing driver, aimed at a folder that does not exist.
    setEnvVar("SDL_AUDIODRIVER", "disk");
    setEnvVar("SDL_DISKAUDIOFILE", "/nonexistent-folder/audio.raw");
    testing::internal::CaptureStdout();
    startMusic("never-opened.xm", 0);
    EXPECT_EQ("could not init\r\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(0, musicPosition());
    EXPECT_FALSE(musicPlaying());
    stopMusic();
    unsetEnvVar("SDL_AUDIODRIVER");
    unsetEnvVar("SDL_DISKAUDIOFILE");
}

// The device chosen last time is only where the setup page starts; with no
// page, the kit plays on what detection finds, as it always has.
TEST(KitSteps, WithoutTheSetupPageDetectionChoosesWhateverWasChosenBefore) {
    setEnvVar("SDL_AUDIODRIVER", "dummy");  // lists a default output
    unsetEnvVar("IMSSETUP");
    kitPreferDevice("quiet");
    SoundSettings settings;
    setSoundDefaults(settings);
    settings.showSetup = 0;
    ASSERT_NE(0, initSound(settings));
    EXPECT_EQ("default output", kitActiveOutput().deviceName);
    closeSound();
    kitPreferDevice("");
    unsetEnvVar("SDL_AUDIODRIVER");
}

}  // namespace
