// kit.h - the sound kit: device choice and setup screen, XM playback through
// libxmp, audio output. Music control (music/music.h) is built on it.
//
// Usage, in this order (each step only after the one before succeeded):
//     SoundStart start;
//     setSoundDefaults(start.settings);
//     if (initSound(start, nullptr) != 0) ...;    // device chosen and opened
//     ModuleFile file;
//     if (file.open("song.xm") != 0) ...;
//     if (loadModule(module, file) != 0) ...;     // the whole module is in memory
//     file.close();
//     if (uploadSamples(module) != 0) ...;        // ready to play on the device
//     if (playModule(module) != 0) ...;           // the song plays from order 0, row 0
//     ... kitPositionWord() ...
//     stopModule(); freeModule(module); closeSound();
//
// Every call of the kit that can fail returns 0 when it did what it says
// and a negative code (kit_error.h) when it did not; see there for the rule.
//
// Devices: "quiet" (no output, the song still advances in real time), the
// system's default output, and each playback device SDL reports, by name
// (the outputs behind them: kit_output.h). Detection picks the default
// output, or "quiet" where there is none. For capture, a start with a
// capture sink (capture.h) replaces the device. The kit's other
// headers: sound_settings.h (the settings record), settings_table.h,
// settings_text.h and settings_file.h (the settings as rows, as text and as
// the remembered file), kit_stream.h (what modules are read from), capture.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "soundkit/capture.h"
#include "soundkit/kit_error.h"
#include "soundkit/kit_stream.h"
#include "soundkit/sound_settings.h"

// What a start of the kit depends on.
struct SoundStart {
    SoundSettings settings{};
    // The device the setup page starts on when a device of that name (as the
    // page shows it) is listed; otherwise, or when empty, detection's. Used
    // to start from the device chosen last time. Without the page, the kit
    // plays on detection's device whatever is preferred.
    std::string preferredDevice;
    // When set, the capture output is the device (no setup page, no
    // detection) and hands what it renders to this sink.
    CaptureAudioSink captureSink;
    // The program whose name begins the kit's own lines on standard error.
    std::string programName = "vornitch";
    // Where the setup page's calm row starts: the run's choice, which the
    // page offers beside the sound's and reports back (SetupPageChoice).
    bool calm = false;
    // The line the setup page shows under its rows (the presentation's
    // warning that it flashes); none when empty.
    std::string pageNote;
};

// What the setup page was started with, when it was shown and started.
struct SetupPageChoice {
    bool started = false;
    SoundSettings values{};
    std::string deviceName;  // as the page showed it
    // The calm row as the page was left, started or quit (a
    // viewer who asked for calm and then went on without sound still gets
    // it); none when the page was not shown.
    std::optional<bool> calm;
};

// The kit's module record: empty when zero-initialised.
struct KitModule {
    void* player = nullptr;  // the libxmp context holding the loaded module
    bool loaded = false;
    bool uploaded = false;
};

// Chooses the device (capture, detection, and the setup screen when the
// settings ask for it and a terminal is there) and opens it. 0: ready (also
// when the kit is started already). kKitSetupQuit: the setup screen was quit.
// kKitDeviceDidNotOpen: the chosen output refused, and one line on standard
// error named it and said why. On a failure nothing needs closing. The keys
// pressed on the setup screen are all consumed. When the setup page was
// started, `pageChoice` (if given) says with what.
int initSound(const SoundStart& start, SetupPageChoice* pageChoice);

// Writes `text` to standard output as it stands, through the platform's
// console, and flushes it.
void printConsole(const char* text);

// Writes `line` and its line end to standard error for a person to read,
// through the platform's console (where every letter of a name shows).
void printKitLine(const std::string& line);

// Reads a whole XM module from `stream` into `module`. Refuses a file whose
// first 17 bytes are not "Extended Module: ", whose byte 37 is not 0x1A, whose
// version (offset 58) is below 0x0104 or whose instrument count (offset 72) is
// 0, then whatever libxmp refuses. 0: loaded. Not loaded: kKitTooShort,
// kKitNotXm, kKitTooOld, kKitNoInstruments, kKitTooLarge,
// kKitRefusedByPlayer or kKitOutOfMemory; whatever was taken is released by
// freeModule.
int loadModule(KitModule& module, KitStream& stream);

// The step at which a card took the module's samples. The kit mixes them in
// software from the loaded module, so nothing is copied: it checks that a
// device is open and a module loaded, and marks the module ready for
// playModule. 0: done. kKitNotReady: no device, or nothing loaded.
int uploadSamples(KitModule& module);

// Starts the song at order 0, row 0; it goes on by itself. 0: playing.
// kKitNotReady: no samples uploaded, or playing already.
// kKitPlayerDidNotStart: the player refused the output's format.
int playModule(KitModule& module);

// Stops the song and releases the player's work memory; harmless when
// nothing plays.
void stopModule();

// Releases everything `module` holds; harmless on an empty record.
void freeModule(KitModule& module);

// Closes the device that initSound opened (stopping the song first);
// harmless when none is open.
void closeSound();

// Where the song is as it is heard: (order << 8) | row, both from one tick
// of the song. 0 when nothing plays.
std::uint16_t kitPositionWord();

// Whether the song as heard has come past its end: it played its last order
// and the player went round to the start again (a loop it counts) or
// stopped. False when nothing plays.
bool kitSongPastEnd();
