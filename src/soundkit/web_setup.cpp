// The setup page in a web page: the page's settings panel shows the setup
// page's rows (setup_screen.h) and the visitor changes them there before
// starting. The panel's choices are text the page keeps (and remembers): a
// "device=NAME" line, the settings' KEY=VALUE lines (settings_text.h) and
// the calm line, the settings file's text. Every call here takes that text
// and gives back what it asks for, so the page needs no copy of the rows
// and nothing is kept here between calls; the page's run gets the choices
// in its description (programs/page/main.cpp), not from here.
#include <emscripten.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/page_text.h"
#include "soundkit/devices.h"
#include "soundkit/kit_output.h"
#include "soundkit/settings_table.h"
#include "soundkit/settings_text.h"
#include "soundkit/setup_screen.h"

namespace {

SetupState defaultPageState() {
    SoundSettings defaults;
    setSoundDefaults(defaults);
    std::vector<SoundDevice> devices = listSoundDevices();
    const int detected = detectSoundDevice(devices);
    return makeSetupState(std::move(devices), detected, defaults, false);
}

// `text` taken over `state`: a device no longer offered, a calm line or
// settings that do not read leave those choices as they are.
SetupState takeText(SetupState state, const std::string& text) {
    std::string name;
    std::optional<bool> calm;
    const std::string rest = takeCalmLines(takeDeviceLines(text, name), calm);
    for (std::size_t i = 0; i < state.devices.size(); ++i)
        if (state.devices[i].name == name) state.device = static_cast<int>(i);
    SoundSettings values = state.values;
    std::string error;
    if (applySoundSettingsList(rest, '\n', values, error) != kKitOk) values = state.values;
    return makeSetupState(state.devices, state.device, values, calm.value_or(state.calm));
}

SetupState stateOf(const char* text) {
    return takeText(defaultPageState(), text != nullptr ? text : "");
}

std::string textOf(const SetupState& state) {
    return formatDeviceLine(state.devices[static_cast<std::size_t>(state.device)].name) +
           formatSoundSettings(state.values) + formatCalmLine(state.calm);
}

// The rows that can change, in the page's order, as Down visits them.
std::vector<int> panelRows() {
    SetupState walk = defaultPageState();
    walk.row = 0;
    std::vector<int> rows;
    do {
        rows.push_back(walk.row);
        setupHandleKey(walk, SetupKey::Down);
    } while (walk.row != rows.front());
    return rows;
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

EMSCRIPTEN_KEEPALIVE const char* vornitch_setup_value(const char* text, int row) {
    return handOutToPage(setupRowValue(stateOf(text), row));
}

// The choices after Left (direction < 0) or Right on `row`.
EMSCRIPTEN_KEEPALIVE const char* vornitch_setup_change(const char* text, int row, int direction) {
    SetupState state = stateOf(text);
    state.row = row;
    setupHandleKey(state, direction < 0 ? SetupKey::Left : SetupKey::Right);
    return handOutToPage(textOf(state));
}

EMSCRIPTEN_KEEPALIVE const char* vornitch_setup_defaults() {
    return handOutToPage(textOf(defaultPageState()));
}

// `more` (remembered choices, a link's settings) taken over `text`.
EMSCRIPTEN_KEEPALIVE const char* vornitch_setup_take(const char* text, const char* more) {
    return handOutToPage(textOf(takeText(stateOf(text), more)));
}

EMSCRIPTEN_KEEPALIVE int vornitch_setup_rate_hz(const char* text) {
    return stateOf(text).values.mixRate;
}

// Whether the chosen device is heard (not "quiet").
EMSCRIPTEN_KEEPALIVE int vornitch_setup_wants_sound(const char* text) {
    const SetupState state = stateOf(text);
    return state.devices[static_cast<std::size_t>(state.device)].output->flags.silent ? 0 : 1;
}
}

bool setupTerminalAvailable() {
    return true;
}

// The page's runs come with their settings in their description and ask
// for no setup page; one asked for all the same starts as it stands.
SetupOutcome runSetupScreen(SetupState& state) {
    state.outcome = SetupOutcome::Start;
    return state.outcome;
}
