#include "music/music.h"

#include "soundkit/kit.h"

namespace {

KitModule musicModule;

// What the start acquired, so that the stop releases just that.
struct MusicState {
    bool soundStarted = false;
    bool playing = false;
};

MusicState musicState;

// The values the next start begins from, when a program gives them.
bool startSettingsGiven = false;
SoundSettings startSettings{};

}  // namespace

void startMusic(const char* fileName, int showSetup) {
    SoundSettings settings;
    setSoundDefaults(settings);
    if (startSettingsGiven) settings = startSettings;
    settings.showSetup = showSetup;

    if (initSound(settings) != 0) {
        printConsole("could not init\r\n");
        return;
    }
    musicState.soundStarted = true;

    ModuleFile file;
    if (file.open(fileName) != 0) {
        printConsole("could not open\r\n");
        return;
    }
    if (loadModule(musicModule, file) != 0) {
        printConsole("could not load\r\n");
        file.close();
        return;
    }
    file.close();
    if (uploadSamples(musicModule) != 0) {
        printConsole("could not upload\r\n");
        return;
    }
    if (playModule(musicModule) != 0) {
        printConsole("could not play\r\n");
        return;
    }
    musicState.playing = true;
}

std::uint16_t musicPosition() {
    return kitPositionWord();
}

void stopMusic() {
    if (musicState.playing) stopModule();
    freeModule(musicModule);
    if (musicState.soundStarted) closeSound();
    musicState = MusicState{};
}

void setMusicStartSettings(const SoundSettings& settings) {
    startSettings = settings;
    startSettingsGiven = true;
}

void setMusicStartDevice(const std::string& name) {
    kitPreferDevice(name);
}

bool musicSetupChoice(SoundSettings& values, std::string& deviceName) {
    return kitSetupPageChoice(values, deviceName);
}

bool musicPlaying() {
    return musicState.playing;
}
