#include "soundkit/reverb.h"

namespace {

// Delays of the stages on each side, longest first; the right side's are
// a few per cent off the left's, none a multiple of another.
constexpr double kLeftMs[Reverb::kStages] = {100.0, 68.0, 60.0, 19.7, 5.85};
constexpr double kRightMs[Reverb::kStages] = {104.1, 71.3, 57.2, 21.3, 6.4};
constexpr float kStageGain = 0.7f;  // about 2 s from full to -60 dB

void prepareStage(AllpassStage& stage, double ms, int rateHz) {
    stage.line.assign(static_cast<std::size_t>(ms * rateHz / 1000.0) + 1, 0.0f);
    stage.at = 0;
    stage.gain = kStageGain;
}

float pass(AllpassStage& stage, float in) {
    const float delayed = stage.line[stage.at];
    const float state = in + stage.gain * delayed;
    stage.line[stage.at] = state;
    if (++stage.at == stage.line.size()) stage.at = 0;
    return delayed - stage.gain * state;
}

}  // namespace

void prepareReverb(Reverb& reverb, int rateHz) {
    for (int i = 0; i < Reverb::kStages; ++i) {
        prepareStage(reverb.left[i], kLeftMs[i], rateHz);
        prepareStage(reverb.right[i], kRightMs[i], rateHz);
    }
}

void reverbFrame(Reverb& reverb, float& left, float& right) {
    for (int i = 0; i < Reverb::kStages; ++i) {
        left = pass(reverb.left[i], left);
        right = pass(reverb.right[i], right);
    }
}
