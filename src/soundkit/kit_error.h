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
//     SoundStart start;
//     setSoundDefaults(start.settings);
//     if (initSound(start, nullptr) != kKitOk) ...;   // not started
//     const int result = loadModule(module, stream);
//     if (result == kKitNotXm) ...;
//     if (result != kKitOk) ... kitErrorText(result) ...;   // "not an XM module"
#pragma once

constexpr int kKitOk = 0;

// Every failure of the kit, one row each: the code's name, its value and
// what it means in a few words for a person (kitErrorText). The constants
// and the texts are both made from this one table.
#define VORNITCH_KIT_ERRORS(ROW)                                                            \
    /* initSound */                                                                         \
    ROW(kKitSetupQuit, -1, "the setup page was quit")                                       \
    /* the chosen output refused; the kit said why on standard error */                     \
    ROW(kKitDeviceDidNotOpen, -2, "the sound output did not open")                          \
    /* ModuleFile::open, and settings files: no such file, or it cannot be read */          \
    ROW(kKitCannotOpen, -3, "it cannot be opened")                                          \
    /* loadModule */                                                                        \
    ROW(kKitTooShort, -4, "too short for an XM module") /* the fixed XM header */           \
    ROW(kKitNotXm, -5, "not an XM module")              /* no XM signature or marker */     \
    ROW(kKitTooOld, -6, "an XM module older than version 1.04")                             \
    ROW(kKitNoInstruments, -7, "an XM module without instruments")                          \
    ROW(kKitTooLarge, -8, "larger than the player reads")                                   \
    ROW(kKitRefusedByPlayer, -9, "the player does not take it")                             \
    ROW(kKitOutOfMemory, -10, "out of memory")                                              \
    /* uploadSamples, playModule: a step before this one did not succeed */                 \
    ROW(kKitNotReady, -11, "a step before did not succeed")                                 \
    ROW(kKitPlayerDidNotStart, -12, "the player did not start")                             \
    /* settings text and files */                                                           \
    ROW(kKitBadSetting, -13, "a setting it cannot take")  /* unknown key, bad value */      \
    ROW(kKitNoSettingsFile, -14, "there is no such file") /* nothing was changed */         \
    ROW(kKitNotASettingsFile, -15, "not a settings file") /* too large, not text, folder */ \
    ROW(kKitCannotWrite, -16, "it cannot be written")

#define VORNITCH_KIT_ERROR_CODE(name, value, text) constexpr int name = value;
VORNITCH_KIT_ERRORS(VORNITCH_KIT_ERROR_CODE)
#undef VORNITCH_KIT_ERROR_CODE

// What a code means, in a few words for a person ("not an XM module"); for
// kKitOk and codes it does not know, an empty text.
const char* kitErrorText(int code);
