// The setup page's rows, values and key handling (no terminal here). The rows
// are the settings table's (settings_table.h).
#include <algorithm>

#include "soundkit/settings_table.h"
#include "soundkit/setup_screen.h"

namespace {

const SettingRow* rowAt(int row) {
    const std::vector<SettingRow>& rows = settingRows();
    return row >= 0 && row < static_cast<int>(rows.size()) ? &rows[static_cast<std::size_t>(row)]
                                                           : nullptr;
}

bool changeable(int row) {
    return rowAt(row)->kind != SettingKind::Resource;
}

std::int32_t nextOffered(const std::vector<std::int32_t>& offered, std::int32_t value,
                         int direction) {
    const int count = static_cast<int>(offered.size());
    int at = 0;
    while (at < count - 1 && offered[static_cast<std::size_t>(at)] < value) ++at;
    if (offered[static_cast<std::size_t>(at)] != value && direction < 0)
        // A preset between two offered values: the lower one is one step down.
        return offered[static_cast<std::size_t>(std::max(at - 1, 0))];
    return offered[static_cast<std::size_t>(std::clamp(at + direction, 0, count - 1))];
}

void change(SetupState& s, int direction) {
    const SettingRow& row = *rowAt(s.row);
    if (row.kind == SettingKind::Device) {
        const int deviceCount = static_cast<int>(s.devices.size());
        s.device = (s.device + direction + deviceCount) % deviceCount;
        return;
    }
    if (row.kind == SettingKind::Calm) {
        s.calm = !s.calm;
        return;
    }
    if (row.field == nullptr) return;
    std::int32_t& value = s.values.*row.field;
    switch (row.kind) {
        case SettingKind::Offered:
            value = nextOffered(row.offered, value, direction);
            break;
        case SettingKind::Number:
            value = heldTo(value + row.step * direction, row.range);
            break;
        case SettingKind::Named:
            value = heldTo(value + direction, row.range);
            break;
        case SettingKind::Switch:
            value = value != 0 ? 0 : 1;
            break;
        default:
            break;
    }
}

}  // namespace

const char* const kSetupNoSongShare = " (as 0: XM songs have none of their own)";

int setupRowCount() {
    return static_cast<int>(settingRows().size());
}

const char* setupRowLabel(int row) {
    const SettingRow* r = rowAt(row);
    return r != nullptr ? r->label : "";
}

std::string setupRowValue(const SetupState& state, int row) {
    const SettingRow* r = rowAt(row);
    if (r == nullptr) return "";
    switch (r->kind) {
        case SettingKind::Device: {
            std::string name = state.devices.empty()
                                   ? "quiet"
                                   : state.devices[static_cast<std::size_t>(state.device)].name;
            if (state.noOutputFound && state.device == 0) name += " (no sound output found)";
            return name;
        }
        case SettingKind::Resource:
            return "none";  // no card resources on today's outputs
        case SettingKind::Number:
        case SettingKind::Offered: {
            const std::int32_t value = state.values.*r->field;
            std::string shown = std::to_string(value) + r->unit;
            // Below 0 these take from the song's own share, and an XM song has none.
            if (value < 0 &&
                (r->field == &SoundSettings::reverb || r->field == &SoundSettings::chorus))
                shown += kSetupNoSongShare;
            return shown;
        }
        case SettingKind::Named:
        case SettingKind::Switch:
            return r->names[static_cast<std::size_t>(settingShown(*r, state.values.*r->field))];
        case SettingKind::Calm:
            return r->names[state.calm ? 1 : 0];
    }
    return "";
}

SetupState makeSetupState(std::vector<SoundDevice> devices, int detected,
                          const SoundSettings& presets, bool calm) {
    SetupState s;
    s.devices = std::move(devices);
    if (s.devices.empty()) s.devices.push_back(quietDevice());
    s.device = std::clamp(detected, 0, static_cast<int>(s.devices.size()) - 1);
    s.noOutputFound = s.devices.size() == 1;
    s.values = presets;
    s.calm = calm;
    // Values the page cannot show are brought to what it shows.
    for (const SettingRow& row : settingRows())
        if (row.field != nullptr) s.values.*row.field = settingShown(row, s.values.*row.field);
    return s;
}

void setupHandleKey(SetupState& s, SetupKey key) {
    if (s.outcome != SetupOutcome::Running) return;
    const SetupKey armed = s.armed;
    s.armed = SetupKey::Other;
    const int rows = setupRowCount();
    switch (key) {
        case SetupKey::Up:
            do s.row = (s.row + rows - 1) % rows;
            while (!changeable(s.row));
            break;
        case SetupKey::Down:
            do s.row = (s.row + 1) % rows;
            while (!changeable(s.row));
            break;
        case SetupKey::Left:
            change(s, -1);
            break;
        case SetupKey::Right:
            change(s, +1);
            break;
        case SetupKey::Return:
            if (armed == SetupKey::Return)
                s.outcome = SetupOutcome::Start;
            else
                s.armed = SetupKey::Return;
            break;
        case SetupKey::Escape:
            if (armed == SetupKey::Escape)
                s.outcome = SetupOutcome::Quit;
            else
                s.armed = SetupKey::Escape;
            break;
        case SetupKey::Interrupt:
            s.outcome = SetupOutcome::Interrupted;
            break;
        case SetupKey::HangUp:
            s.outcome = SetupOutcome::Quit;
            break;
        case SetupKey::Other:
            break;
    }
}

std::string renderSetupPage(const SetupState& s) {
    std::string page = "\x1b[H\x1b[2J";  // home, clear
    page += "\r\n   Vornitch sound setup\r\n\r\n";
    for (int row = 0; row < setupRowCount(); ++row) {
        page += row == s.row ? " > " : "   ";
        page += setupRowLabel(row);
        page += ' ';
        page += setupRowValue(s, row);
        page += "\x1b[K\r\n";
    }
    // 24 lines in all: the last one ends without a line break, so that a
    // terminal of 24 lines does not scroll.
    page += "\r\n   " + s.note + "\x1b[K\r\n";
    page += "   Up/Down: choose a row   Left/Right: change it\r\n";
    if (s.armed == SetupKey::Return)
        page += "   Press Return again to start.\x1b[K";
    else if (s.armed == SetupKey::Escape)
        page += "   Press Esc again to go on without sound.\x1b[K";
    else
        page += "   Return twice: start   Esc twice: go on without sound\x1b[K";
    return page;
}
