// kit_error.h - how every call of the sound kit says it failed.
//
// The rule: a call that can fail returns an int, 0 when it did what it says
// and one of the negative codes below when it did not. A failed call leaves
// nothing for the caller to undo unless its own comment says otherwise.
// Where a person has to be told why (a settings file, a command line), the
// call also takes a `std::string& error` that it fills with one line. Calls
// that cannot fail return nothing; queries return what they are asked for.
//
// Usage:
//     if (initSound(settings) != 0) ...;   // not started
//     const int result = loadModule(module, file);
//     if (result == kKitNotXm) ...;
#pragma once

constexpr int kKitOk = 0;

// initSound
constexpr int kKitSetupQuit = -1;         // the setup page was quit
constexpr int kKitDeviceDidNotOpen = -2;  // the chosen output refused; the kit said why on stderr
// ModuleFile::open, and settings files
constexpr int kKitCannotOpen = -3;  // no such file, or it cannot be read
// loadModule
constexpr int kKitTooShort = -4;         // too short for the fixed XM header
constexpr int kKitNotXm = -5;            // no XM signature or marker
constexpr int kKitTooOld = -6;           // XM version below 0x0104
constexpr int kKitNoInstruments = -7;    // an instrument count of 0
constexpr int kKitTooLarge = -8;         // larger than the kit reads
constexpr int kKitRefusedByPlayer = -9;  // the player library did not take it
constexpr int kKitOutOfMemory = -10;
// uploadSamples, playModule
constexpr int kKitNotReady = -11;  // a step before this one did not succeed
constexpr int kKitPlayerDidNotStart = -12;
// settings text and files
constexpr int kKitBadSetting = -13;        // an unknown key, a bad value, not KEY=VALUE
constexpr int kKitNoSettingsFile = -14;    // there is no such file (nothing was changed)
constexpr int kKitNotASettingsFile = -15;  // not one of ours: too large, not text, a folder
constexpr int kKitCannotWrite = -16;

// What a code means, in a few words for a person ("not an XM module"); for
// kKitOk and codes it does not know, an empty text.
const char* kitErrorText(int code);
