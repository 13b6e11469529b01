#include "soundkit/settings_table.h"

#include <cstring>

namespace {

SettingRow row(const char* label, const char* words, SettingKind kind, const char* key = nullptr,
               std::int32_t SoundSettings::*field = nullptr) {
    SettingRow r;
    r.label = label;
    r.words = words;
    r.kind = kind;
    r.key = key;
    r.field = field;
    return r;
}

SettingRow resource(const char* label, const char* words) {
    return row(label, words, SettingKind::Resource);
}

SettingRow percent(const char* label, const char* words, const char* key,
                   std::int32_t SoundSettings::*field, SettingRange range) {
    SettingRow r = row(label, words, SettingKind::Number, key, field);
    r.range = range;
    r.step = 10;
    r.unit = " %";
    return r;
}

SettingRow named(const char* label, const char* words, SettingKind kind, const char* key,
                 std::int32_t SoundSettings::*field, std::vector<const char*> names) {
    SettingRow r = row(label, words, kind, key, field);
    r.range = SettingRange{0, static_cast<std::int32_t>(names.size()) - 1};
    r.names = std::move(names);
    return r;
}

std::vector<SettingRow> makeRows() {
    SettingRow rate =
        row("   rate:", "rate", SettingKind::Offered, "rate", &SoundSettings::mixRate);
    rate.range = kMixRateRangeHz;
    rate.unit = " Hz";
    rate.offered = {kMixRateRangeHz.lowest, 16000, 22050, 32000, 44100, kMixRateRangeHz.highest};
    SettingRow bits = named(" 16 bit:", "16 bit", SettingKind::Switch, "bits",
                            &SoundSettings::sixteenBit, {"no", "yes"});
    bits.textNames = {"8", "16"};

    std::vector<SettingRow> rows = {
        row(" device:", "device", SettingKind::Device),
        resource("   port:", "port"),
        resource("  port2:", "port 2"),
        resource("    dma:", "DMA"),
        resource("   dma2:", "DMA 2"),
        resource("    irq:", "IRQ"),
        resource("   irq2:", "IRQ 2"),
        rate,
        bits,
        named(" stereo:", "stereo", SettingKind::Switch, "stereo", &SoundSettings::stereo,
              {"no", "yes"}),
        named("intrplt:", "interpolation", SettingKind::Named, "interpolation",
              &SoundSettings::interpolate, {"none", "linear", "spline"}),
        percent("amplify:", "amplify", "amplify", &SoundSettings::amplify, kAmplifyRangePercent),
        percent("panning:", "stereo separation", "panning", &SoundSettings::panning,
                kBalanceRangePercent),
        percent(" reverb:", "reverb", "reverb", &SoundSettings::reverb, kBalanceRangePercent),
        percent(" chorus:", "chorus", "chorus", &SoundSettings::chorus, kBalanceRangePercent),
        named("   srnd:", "surround", SettingKind::Switch, "surround", &SoundSettings::surround,
              {"off", "on"}),
        named("   calm:", "calm, without the flashing", SettingKind::Calm, kCalmKey, nullptr,
              {"no", "yes"}),
    };
    return rows;
}

}  // namespace

const std::vector<SettingRow>& settingRows() {
    static const std::vector<SettingRow> rows = makeRows();
    return rows;
}

const SettingRow* settingRowForKey(const char* key) {
    for (const SettingRow& row : settingRows())
        if (row.key != nullptr && std::strcmp(row.key, key) == 0) return &row;
    return nullptr;
}

const std::vector<const char*>& settingTextNames(const SettingRow& row) {
    return row.textNames.empty() ? row.names : row.textNames;
}

std::int32_t settingShown(const SettingRow& row, std::int32_t value) {
    switch (row.kind) {
        case SettingKind::Switch:
        case SettingKind::Calm:
            return value != 0 ? 1 : 0;
        case SettingKind::Number:
        case SettingKind::Named:
            return heldTo(value, row.range);
        default:
            return value;
    }
}
