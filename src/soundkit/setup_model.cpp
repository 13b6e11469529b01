// The setup page's rows, values and key handling (no terminal here).
#include <algorithm>
#include <cstdio>

#include "soundkit/setup_screen.h"

namespace {

const char* const kLabels[kSetupRows] = {
    " device:", "   port:", "  port2:", "    dma:", "   dma2:", "    irq:",
    "   irq2:", "   rate:", " 16 bit:", " stereo:", "intrplt:", "amplify:",
    "panning:", " reverb:", " chorus:", "   srnd:", "   calm:",
};

enum Row {
    kDevice = 0,
    kPort,
    kPort2,
    kDma,
    kDma2,
    kIrq,
    kIrq2,
    kRate,
    kSixteenBit,
    kStereo,
    kInterpolate,
    kAmplify,
    kPanning,
    kReverb,
    kChorus,
    kSurround,
    kCalm,
};

const int kRates[] = {kMixRateRangeHz.lowest, 16000, 22050, 32000, 44100, kMixRateRangeHz.highest};

bool changeable(int row) {
    return row == kDevice || row >= kRate;
}

int step(int value, int delta, SettingRange range) {
    return heldTo(value + delta, range);
}

void changeRate(SoundSettings& v, int direction) {
    const int count = static_cast<int>(sizeof kRates / sizeof kRates[0]);
    int at = 0;
    while (at < count - 1 && kRates[at] < v.mixRate) ++at;
    if (kRates[at] != v.mixRate && direction < 0) {
        // A preset between two offered rates: the lower one is one step down.
        v.mixRate = at > 0 ? kRates[at - 1] : kRates[0];
        return;
    }
    v.mixRate = kRates[std::clamp(at + direction, 0, count - 1)];
}

void change(SetupState& s, int direction) {
    SoundSettings& v = s.values;
    const int deviceCount = static_cast<int>(s.devices.size());
    switch (s.row) {
        case kDevice:
            s.device = (s.device + direction + deviceCount) % deviceCount;
            break;
        case kRate:
            changeRate(v, direction);
            break;
        case kSixteenBit:
            v.sixteenBit = v.sixteenBit != 0 ? 0 : 1;
            break;
        case kStereo:
            v.stereo = v.stereo != 0 ? 0 : 1;
            break;
        case kInterpolate:
            v.interpolate = step(v.interpolate, direction, kInterpolateRange);
            break;
        case kAmplify:
            v.amplify = step(v.amplify, 10 * direction, kAmplifyRangePercent);
            break;
        case kPanning:
            v.panning = step(v.panning, 10 * direction, kBalanceRangePercent);
            break;
        case kReverb:
            v.reverb = step(v.reverb, 10 * direction, kBalanceRangePercent);
            break;
        case kChorus:
            v.chorus = step(v.chorus, 10 * direction, kBalanceRangePercent);
            break;
        case kSurround:
            v.surround = v.surround != 0 ? 0 : 1;
            break;
        case kCalm:
            s.calm = !s.calm;
            break;
        default:
            break;
    }
}

std::string percent(int value) {
    return std::to_string(value) + " %";
}

}  // namespace

const char* const kSetupFlashWarning =
    "Warning: this presentation flashes. calm: yes shows it without flashing.";

const char* setupRowLabel(int row) {
    return row >= 0 && row < kSetupRows ? kLabels[row] : "";
}

std::string setupRowValue(const SetupState& state, int row) {
    const SoundSettings& v = state.values;
    switch (row) {
        case kDevice: {
            std::string name = state.devices.empty()
                                   ? "quiet"
                                   : state.devices[static_cast<std::size_t>(state.device)].name;
            if (state.noOutputFound && state.device == 0) name += " (no sound output found)";
            return name;
        }
        case kPort:
        case kPort2:
        case kDma:
        case kDma2:
        case kIrq:
        case kIrq2:
            return "none";  // no card resources on today's outputs
        case kRate:
            return std::to_string(v.mixRate) + " Hz";
        case kSixteenBit:
            return v.sixteenBit != 0 ? "yes" : "no";
        case kStereo:
            return v.stereo != 0 ? "yes" : "no";
        case kInterpolate:
            return v.interpolate <= 0 ? "none" : v.interpolate == 1 ? "linear" : "spline";
        case kAmplify:
            return percent(v.amplify);
        case kPanning:
            return percent(v.panning);
        case kReverb:
            return percent(v.reverb);
        case kChorus:
            return percent(v.chorus);
        case kSurround:
            return v.surround != 0 ? "on" : "off";
        case kCalm:
            return state.calm ? "yes" : "no";
        default:
            return "";
    }
}

SetupState makeSetupState(std::vector<SoundDevice> devices, int detected,
                          const SoundSettings& presets) {
    SetupState s;
    s.devices = std::move(devices);
    if (s.devices.empty()) s.devices.push_back(quietDevice());
    s.device = std::clamp(detected, 0, static_cast<int>(s.devices.size()) - 1);
    s.noOutputFound = s.devices.size() == 1;
    s.values = presets;
    // Values the page cannot show are brought into its ranges.
    s.values.reverb = heldTo(s.values.reverb, kBalanceRangePercent);
    s.values.chorus = heldTo(s.values.chorus, kBalanceRangePercent);
    s.values.amplify = heldTo(s.values.amplify, kAmplifyRangePercent);
    s.values.panning = heldTo(s.values.panning, kBalanceRangePercent);
    s.values.interpolate = heldTo(s.values.interpolate, kInterpolateRange);
    return s;
}

void setupHandleKey(SetupState& s, SetupKey key) {
    if (s.outcome != SetupOutcome::Running) return;
    const SetupKey armed = s.armed;
    s.armed = SetupKey::Other;
    switch (key) {
        case SetupKey::Up:
            do s.row = (s.row + kSetupRows - 1) % kSetupRows;
            while (!changeable(s.row));
            break;
        case SetupKey::Down:
            do s.row = (s.row + 1) % kSetupRows;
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
    for (int row = 0; row < kSetupRows; ++row) {
        page += row == s.row ? " > " : "   ";
        page += setupRowLabel(row);
        page += ' ';
        page += setupRowValue(s, row);
        page += "\x1b[K\r\n";
    }
    // 24 lines in all: the last one ends without a line break, so that a
    // terminal of 24 lines does not scroll.
    page += "\r\n   " + std::string(kSetupFlashWarning) + "\x1b[K\r\n";
    page += "   Up/Down: choose a row   Left/Right: change it\r\n";
    if (s.armed == SetupKey::Return)
        page += "   Press Return again to start.\x1b[K";
    else if (s.armed == SetupKey::Escape)
        page += "   Press Esc again to go on without sound.\x1b[K";
    else
        page += "   Return twice: start   Esc twice: go on without sound\x1b[K";
    return page;
}
