// settings_table.h - the rows of the sound setup page, in the page's order:
// each with its label on the page, its key in settings text, the field of
// SoundSettings it sets, its range, its step and the names of its values.
// The setup page (setup_screen.h), the settings text and the remembered file
// (settings_text.h, settings_file.h), the capture's --sound and the web
// page's settings panel (web_setup.cpp) all work from this one table, so a
// row added here appears in each of them.
//
// Usage:
//     for (const SettingRow& row : settingRows())
//         if (row.key != nullptr) ... row.key ... settings.*row.field ...;
//     const SettingRow* rate = settingRowForKey("rate");
#pragma once

#include <cstdint>
#include <vector>

#include "soundkit/sound_settings.h"

enum class SettingKind {
    Device,    // the device list (not a setting: a settings file names it on a line of its own)
    Resource,  // a card resource (port, DMA, IRQ): "none" on today's outputs, fixed
    Number,    // a whole number in `range`, changed by `step`, shown with `unit`
    Offered,   // any whole number in `range` in text; the page steps through `offered`
    Named,     // 0 to names.size() - 1, shown and written as `names`; held at the ends
    Switch,    // 0 or 1 (any nonzero reads as 1), shown as `names`; Left and Right flip it
    // The presentation's calm variant: no sound setting but the run's own
    // choice, which the page offers beside them (SetupState::calm; a file's
    // "calm=yes|no" line, settings_text.h). Shown as `names`, flipped as a
    // Switch.
    Calm,
};

// The calm row's key: "calm=yes" or "calm=no" in a file, an address or
// --sound, read into the run rather than the sound settings.
constexpr const char* kCalmKey = "calm";

struct SettingRow {
    const char* label = "";  // as the page shows it
    const char* words = "";  // the row's name in words: the web panel's, a screen reader's
    SettingKind kind = SettingKind::Resource;
    const char* key = nullptr;                     // in settings text; null: not written
    std::int32_t SoundSettings::*field = nullptr;  // null for Device, Resource and Calm
    SettingRange range{0, 0};
    std::int32_t step = 0;               // Number: one press of Left or Right
    const char* unit = "";               // after the number on the page, " Hz"
    std::vector<const char*> names;      // Named, Switch: value i as the page shows it
    std::vector<const char*> textNames;  // as text writes and reads it, where not `names`
    std::vector<std::int32_t> offered;   // Offered: the page's values, rising
};

// Every row, in the page's order.
const std::vector<SettingRow>& settingRows();

// The row whose key is `key`, or null.
const SettingRow* settingRowForKey(const char* key);

// The names a row's value takes in settings text: textNames where it has
// them, else names.
const std::vector<const char*>& settingTextNames(const SettingRow& row);

// `value` brought to what the row can show: a Switch to 0 or 1, a Number or
// Named value into its range; an Offered one stays as it is.
std::int32_t settingShown(const SettingRow& row, std::int32_t value);
