// music.h - starting the song, where it is, and stopping it.
//
// Usage:
//     startMusic("rirare.xm", 1);        // setup screen, load, play
//     std::uint16_t word = musicPosition();   // order << 8 | row
//     stopMusic();
//
// A failed start prints one line ("could not init", "could not open",
// "could not load", "could not upload" or "could not play", each ending in
// "\r\n") and leaves the position at 0; stopMusic releases exactly what the
// start acquired.
#pragma once

#include <cstdint>
#include <string>

#include "soundkit/sound_settings.h"

void startMusic(const char* fileName, int showSetup);

// (order << 8) | row of the song as heard; 0 before a start and after a
// failed one.
std::uint16_t musicPosition();

void stopMusic();

// The settings the next startMusic begins from (the setup page's starting
// values, or with noSound the silent device), instead of the kit's defaults.
// showSetup is still the one startMusic is given.
void setMusicStartSettings(const SoundSettings& settings);

// The device the next start's setup page begins on when one of that name is
// listed (the name the page shows); empty: detection's.
void setMusicStartDevice(const std::string& name);

// Whether a start showed the setup page and the page was started; if so,
// `values` and `deviceName` get what it was started with.
bool musicSetupChoice(SoundSettings& values, std::string& deviceName);

// Whether the last start got as far as playing the song.
bool musicPlaying();
