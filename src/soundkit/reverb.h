// reverb.h - the kit's reverb: on each side a chain of allpass stages (a
// colourless reverberator). Every stage passes every frequency, DC
// included, at the same level, so the wet signal keeps the dry one's
// spectrum and level and only spreads it out in time. The right side's
// delays differ a little from the left's, so the two sides stay apart:
// the wet signal is stereo.
#pragma once

#include <cstddef>
#include <vector>

// y[n] = -g·v[n] + v[n-D], with the stage's own state v[n] = x[n] + g·v[n-D].
struct AllpassStage {
    std::vector<float> line;  // v over the last D frames
    std::size_t at = 0;
    float gain = 0.0f;
};

struct Reverb {
    static constexpr int kStages = 5;
    AllpassStage left[kStages];
    AllpassStage right[kStages];
};

void prepareReverb(Reverb& reverb, int rateHz);

// Takes one stereo frame in and gives the wet frame back in its place.
void reverbFrame(Reverb& reverb, float& left, float& right);
