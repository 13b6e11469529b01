// The setup page in a web page: the page's settings panel shows the setup
// page's rows (setup_screen.h) and the visitor changes them there before
// starting. When the kit asks for the setup page, the run takes the panel's
// choices as they stand, as if Return had been pressed twice.
//
// The panel's choices are remembered by the page as text, the settings
// file's text: a "device=NAME" line, then the settings' KEY=VALUE lines
// (settings_text.h), made and read here, so the page needs no copy of them.
#include <emscripten.h>

#include <string>
#include <vector>

#include "soundkit/devices.h"
#include "soundkit/kit_output.h"
#include "soundkit/settings_table.h"
#include "soundkit/settings_text.h"
#include "soundkit/setup_screen.h"

namespace {

SetupState makePageState() {
    SoundSettings defaults;
    setSoundDefaults(defaults);
    std::vector<SoundDevice> devices = listSoundDevices();
    const int detected = detectSoundDevice(devices);
    return makeSetupState(std::move(devices), detected, defaults);
}

SetupState& pageState() {
    static SetupState state = makePageState();
    return state;
}

// The rows that can change, in the page's order, as Down visits them.
std::vector<int> panelRows() {
    SetupState walk = pageState();
    walk.row = 0;
    std::vector<int> rows;
    do {
        rows.push_back(walk.row);
        setupHandleKey(walk, SetupKey::Down);
    } while (walk.row != rows.front());
    return rows;
}

// The text handed to the page stays valid until the next such call.
const char* handOut(std::string text) {
    static std::string held;
    held = std::move(text);
    return held.c_str();
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int vornitch_setup_row_count() {
    return static_cast<int>(panelRows().size());
}

EMSCRIPTEN_KEEPALIVE int vornitch_setup_row(int index) {
    const std::vector<int> rows = panelRows();
    return index >= 0 && index < static_cast<int>(rows.size())
               ? rows[static_cast<std::size_t>(index)]
               : 0;
}

EMSCRIPTEN_KEEPALIVE const char* vornitch_setup_label(int row) {
    return setupRowLabel(row);
}

// The row's name in words, for the panel and screen readers.
EMSCRIPTEN_KEEPALIVE const char* vornitch_setup_name(int row) {
    const std::vector<SettingRow>& rows = settingRows();
    return row >= 0 && row < static_cast<int>(rows.size())
               ? rows[static_cast<std::size_t>(row)].words
               : "";
}

EMSCRIPTEN_KEEPALIVE const char* vornitch_setup_value(int row) {
    return handOut(setupRowValue(pageState(), row));
}

EMSCRIPTEN_KEEPALIVE void vornitch_setup_change(int row, int direction) {
    SetupState& state = pageState();
    state.row = row;
    setupHandleKey(state, direction < 0 ? SetupKey::Left : SetupKey::Right);
}

EMSCRIPTEN_KEEPALIVE void vornitch_setup_defaults() {
    pageState() = makePageState();
}

EMSCRIPTEN_KEEPALIVE const char* vornitch_setup_save() {
    const SetupState& state = pageState();
    return handOut(formatDeviceLine(state.devices[static_cast<std::size_t>(state.device)].name) +
                   formatSoundSettings(state.values));
}

// Takes remembered choices; a device no longer offered, or settings that do
// not read, leave those choices as they are.
EMSCRIPTEN_KEEPALIVE void vornitch_setup_restore(const char* text) {
    SetupState& state = pageState();
    std::string name;
    const std::string rest = takeDeviceLines(text, name);
    for (std::size_t i = 0; i < state.devices.size(); ++i)
        if (state.devices[i].name == name) state.device = static_cast<int>(i);
    SoundSettings values = state.values;
    std::string error;
    if (applySoundSettingsList(rest, '\n', values, error) == kKitOk)
        state = makeSetupState(state.devices, state.device, values);
}

EMSCRIPTEN_KEEPALIVE int vornitch_setup_rate_hz() {
    return pageState().values.mixRate;
}

// Whether the chosen device plays (not "quiet").
EMSCRIPTEN_KEEPALIVE int vornitch_setup_wants_sound() {
    const SetupState& state = pageState();
    return state.devices[static_cast<std::size_t>(state.device)].output != &kQuietOutput ? 1 : 0;
}
}

bool setupTerminalAvailable() {
    return true;
}

SetupOutcome runSetupScreen(SetupState& state) {
    const SetupState& page = pageState();
    state.values = page.values;
    const std::string& chosen = page.devices[static_cast<std::size_t>(page.device)].name;
    for (std::size_t i = 0; i < state.devices.size(); ++i)
        if (state.devices[i].name == chosen) state.device = static_cast<int>(i);
    state.outcome = SetupOutcome::Start;
    return state.outcome;
}
