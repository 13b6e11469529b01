/*
 * Turns the kit's result codes into short phrases for a person, through one switch and no shared
 * state. The phrases are fragments without a capital or full stop, so that a caller can set them
 * into a line of its own. Each is a string literal: the caller never frees it, and it stays valid
 * for the whole run.
 */
#include "soundkit/kit_error.h"

const char* kitErrorText(int code) {
    switch (code) {
        case kKitSetupQuit:
            return "the setup page was quit";
        case kKitDeviceDidNotOpen:
            return "the sound output did not open";
        case kKitCannotOpen:
            return "it cannot be opened";
        case kKitTooShort:
            return "too short for an XM module";
        case kKitNotXm:
            return "not an XM module";
        case kKitTooOld:
            return "an XM module older than version 1.04";
        case kKitNoInstruments:
            return "an XM module without instruments";
        case kKitTooLarge:
            return "larger than the player reads";
        case kKitRefusedByPlayer:
            return "the player does not take it";
        case kKitOutOfMemory:
            return "out of memory";
        case kKitNotReady:
            return "a step before did not succeed";
        case kKitPlayerDidNotStart:
            return "the player did not start";
        case kKitBadSetting:
            return "a setting it cannot take";
        case kKitNoSettingsFile:
            return "there is no such file";
        case kKitNotASettingsFile:
            return "not a settings file";
        case kKitCannotWrite:
            return "it cannot be written";
        // kKitOk has no case of its own and lands here too, so the result is never null.
        default:
            return "";
    }
}
