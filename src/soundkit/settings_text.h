// settings_text.h - the sound settings as a person writes them: KEY=VALUE.
//
// The keys are the setup page's rows: rate (Hz, 11025 to 48000), bits (8 or
// 16), stereo (yes/no), interpolation (none, linear, spline), amplify (0 to
// 800), panning (-100 to 100), reverb and chorus (-100 to 100), surround
// (on/off). yes/no, on/off and 1/0 are all accepted for the switches.
//
// Usage:
//     SoundSettings s;
//     setSoundDefaults(s);
//     std::string error;
//     if (!applySoundSettingsList("rate=48000,bits=8", ',', s, error)) ...;
//     std::string text = formatSoundSettings(s);   // one KEY=VALUE per line
//
// A failed apply names the key or value it could not take in `error` (one
// line) and leaves the settings as they were.
#pragma once

#include <optional>
#include <string>

#include "soundkit/sound_settings.h"

bool applySoundSetting(const std::string& key, const std::string& value, SoundSettings& settings,
                       std::string& error);

// Entries separated by `separator` (',' on a command line, '\n' in a file).
// Empty entries and, in files, lines starting with '#' are skipped. Either
// every entry is taken or none is.
bool applySoundSettingsList(const std::string& text, char separator, SoundSettings& settings,
                            std::string& error);

// Every key with its value, one "KEY=VALUE" line each, in the page's order.
std::string formatSoundSettings(const SoundSettings& settings);

// The device is not one of the settings: a settings file names it on a line
// of its own, "device=NAME" (the name the setup page shows). Returns `text`
// without its device lines; `deviceName` gets the last one's NAME, or stays
// as it was without one.
std::string takeDeviceLines(const std::string& text, std::string& deviceName);

// Calm is not a sound setting either: the presentation's calm variant, as
// last chosen on the setup page or the first start's notice, on a line
// "calm=yes" or "calm=no". Returns `text` without its calm lines; `calm`
// gets the last one's value, or stays as it was without one. False, with
// `error` set, when a calm line holds another value.
bool takeCalmLines(const std::string& text, std::string& rest, std::optional<bool>& calm,
                   std::string& error);
std::string formatCalmLine(std::optional<bool> calm);  // "" without a choice

// The device line for `deviceName`, or "" when the name is empty or would not
// read back the same (a line break in it, blanks at either end).
std::string formatDeviceLine(const std::string& deviceName);
