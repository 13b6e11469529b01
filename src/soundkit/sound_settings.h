// sound_settings.h - the settings record the sound kit is started with.
//
// Usage:
//     SoundSettings settings;
//     setSoundDefaults(settings);
//     settings.mixRate = 22050;                 // or from text: settings_text.h
//     if (setupScreenWanted(settings)) ...;     // what initSound will do
//     initSound(settings);
//
// The setup page's rows, the settings text and the file take each field's
// range from here (through settings_table.h).
#pragma once

#include <cstdint>

struct SoundSettings {
    std::int32_t noSound;          // nonzero: no detection, no setup screen, the "quiet" device
    std::int32_t showSetup;        // nonzero: always show the setup screen; 0: only with IMSSETUP
    std::int32_t mixRate;          // output rate in Hz (11025 to 48000 on the setup screen)
    std::int32_t stereo;           // nonzero: stereo
    std::int32_t sixteenBit;       // nonzero: 16-bit samples, else 8-bit
    std::int32_t interpolate;      // 0 none, 1 linear, 2 cubic spline
    std::int32_t amplify;          // percent, 0 to 800, with clipping
    std::int32_t panning;          // stereo separation in percent, -100 to 100 (negative swaps)
    std::int32_t reverb;           // percent, -100 (none) to 100 (full); 0 is normal
    std::int32_t chorus;           // percent, same scale
    std::int32_t surround;         // nonzero: surround effect
    std::int32_t mixAhead;         // how far mixing runs ahead of playback, 1/65536 s units
    std::int32_t mixAheadReserve;  // subtracted from mixAhead, same unit
};

// The range each setting takes, on the setup page, in a settings file or on
// a command line; the kit holds what it is given to the same ranges.
struct SettingRange {
    std::int32_t lowest;
    std::int32_t highest;
};
constexpr SettingRange kMixRateRangeHz{11025, 48000};
constexpr SettingRange kInterpolateRange{0, 2};
constexpr SettingRange kAmplifyRangePercent{0, 800};
// Panning (negative swaps the sides), reverb and chorus (-100 none at all,
// 0 as the song has it, 100 full).
constexpr SettingRange kBalanceRangePercent{-100, 100};

constexpr std::int32_t heldTo(std::int32_t value, SettingRange range) {
    return value < range.lowest ? range.lowest : value > range.highest ? range.highest : value;
}

// Fills every field with its default: no noSound, setup shown, 44100 Hz,
// 16-bit stereo, linear interpolation, 100 % amplification, full stereo
// separation, no reverb, chorus or surround, 1/8 s mixed ahead.
void setSoundDefaults(SoundSettings& settings);

// Whether initSound shows the setup screen for these settings: never with
// noSound; always with showSetup; otherwise when IMSSETUP is set at all.
bool setupScreenWanted(const SoundSettings& settings);
