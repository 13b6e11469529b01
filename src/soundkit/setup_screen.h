// setup_screen.h - the interactive sound setup page on the terminal.
//
// One row per entry of the settings table (settings_table.h), each with its
// current value: the device, the card resources (port, port2, dma, dma2,
// irq, irq2: none for today's outputs), rate, 16 bit, stereo, interpolation,
// amplification, panning, reverb, chorus and surround, and the program's own
// calm row (the presentation without its flashing), and under the rows the
// line the program gives (`note`: the presentation's warning that it
// flashes, which points to the calm row). Up and Down move
// between the rows that can change, Left and Right change the value. Return
// pressed twice starts; Esc pressed twice quits. The state and its key
// handling are kept apart from the terminal, so they can be driven by tests.
//
// Usage:
//     SetupState page = makeSetupState(listSoundDevices(), detected, presets);
//     if (setupTerminalAvailable() && runSetupScreen(page) == SetupOutcome::Start)
//         ... page.values, page.devices[page.device] ...;
// or, without a terminal (tests, the web page's panel):
//     setupHandleKey(page, SetupKey::Down); ... setupRowValue(page, page.row) ...
#pragma once

#include <string>
#include <vector>

#include "soundkit/devices.h"
#include "soundkit/sound_settings.h"

// HangUp: the terminal is gone (hung up, end of input, a read error); the
// page ends as Esc pressed twice would end it.
enum class SetupKey { Up, Down, Left, Right, Return, Escape, Interrupt, HangUp, Other };
enum class SetupOutcome { Running, Start, Quit, Interrupted };

struct SetupState {
    std::vector<SoundDevice> devices;
    int device = 0;
    bool noOutputFound = false;  // detection found only "quiet"
    SoundSettings values{};
    bool calm = false;  // the calm row: the presentation's choice, beside the sound's
    std::string note;   // the line under the rows (SoundStart::pageNote); none when empty
    int row = 0;
    SetupKey armed = SetupKey::Other;  // Return or Escape pressed once
    SetupOutcome outcome = SetupOutcome::Running;
};

// What a reverb or chorus below 0 shows after its value: the same as 0.
extern const char* const kSetupNoSongShare;

// How many rows the page has: one for each row of the settings table.
int setupRowCount();

// The label of each row, in order, as shown ("" past the last).
const char* setupRowLabel(int row);

// The value shown in `row`.
std::string setupRowValue(const SetupState& state, int row);

// The page on `detected` (held to the list; "quiet" alone for an empty list)
// with `presets`, each brought to what its row can show, and the calm row
// at `calm`.
SetupState makeSetupState(std::vector<SoundDevice> devices, int detected,
                          const SoundSettings& presets, bool calm);

// One key: moves between the rows that can change, changes the value, arms
// or ends the page (`outcome`). Once it has ended, keys change nothing.
void setupHandleKey(SetupState& state, SetupKey key);

// The whole page as text, for a terminal of at least 80 x 24.
std::string renderSetupPage(const SetupState& state);

// True when standard input and output are both a terminal.
bool setupTerminalAvailable();

// Shows the page on the terminal until it is started or quit; restores the
// terminal and discards any keys left unread. Ctrl+C quits the page and is
// then passed on to the program as an interrupt; a hang-up quits it.
SetupOutcome runSetupScreen(SetupState& state);
