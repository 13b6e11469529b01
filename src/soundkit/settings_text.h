// settings_text.h - the sound settings as a person writes them: KEY=VALUE.
//
// The keys and the values each takes are the setup page's rows
// (settings_table.h): rate (Hz, 11025 to 48000), bits (8 or 16), stereo
// (yes/no), interpolation (none, linear, spline), amplify (0 to 800),
// panning (-100 to 100), reverb and chorus (-100 to 100), surround (on/off).
// yes/no, on/off and 1/0 are all accepted for the switches.
//
// Usage:
//     SoundSettings s;
//     setSoundDefaults(s);
//     std::string error;
//     if (applySoundSettingsList("rate=48000,bits=8", ',', s, error) != 0) ...;
//     std::string text = formatSoundSettings(s);   // one KEY=VALUE per line
//
// Results follow the kit's rule (kit_error.h): 0, or kKitBadSetting with
// `error` naming the key or value that could not be taken, in one line, and
// the settings left as they were.
#pragma once

#include <optional>
#include <string>

#include "soundkit/kit_error.h"
#include "soundkit/sound_settings.h"

// Takes one setting.
int applySoundSetting(const std::string& key, const std::string& value, SoundSettings& settings,
                      std::string& error);

// Entries separated by `separator` (',' on a command line, '\n' in a file).
// Empty entries and, in files, lines starting with '#' are skipped. Either
// every entry is taken or none is.
int applySoundSettingsList(const std::string& text, char separator, SoundSettings& settings,
                           std::string& error);

// Every key with its value, one "KEY=VALUE" line each, in the page's order.
std::string formatSoundSettings(const SoundSettings& settings);

// The device is not one of the settings: a settings file names it on a line
// of its own, "device=NAME" (the name the setup page shows). Returns `text`
// without its device lines; `deviceName` gets the last one's NAME, or stays
// as it was without one.
std::string takeDeviceLines(const std::string& text, std::string& deviceName);

// Calm is not one of the sound settings either, but the presentation's: a
// file keeps it on a line of its own, "calm=yes|no" (any switch word).
// Returns `text` without its calm lines; `calm` gets the last one's value. A
// line whose value is not a switch word stays in the text, where reading it
// as a setting names it.
std::string takeCalmLines(const std::string& text, std::optional<bool>& calm);

// The calm line: "calm=yes\n" or "calm=no\n".
std::string formatCalmLine(bool calm);

// The device line for `deviceName`, or "" when the name is empty or would not
// read back the same (a line break in it, blanks at either end).
std::string formatDeviceLine(const std::string& deviceName);
