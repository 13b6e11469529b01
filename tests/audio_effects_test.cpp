/*
 * Runs the effect chain over a fixed ramp, the reverb network on its own, and the conversion to
 * the output format, and compares the results with the input or with values worked out by hand.
 * The chain tests mostly go through `processed`, which prepares a new state, applies the settings
 * in one block and returns the samples. Preparation has to come before the first frame. Effects
 * with memory carry state from frame to frame, so each comparison starts from a newly prepared
 * state.
 */
#include "soundkit/audio_effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "soundkit/reverb.h"

namespace {

// Interleaved stereo with the left side at or above zero and the right at or below it, so a swap
// or a mix of the sides shows. Left climbs by 37 a frame and wraps below 20000: frame 540 holds
// 19980, frame 541 holds 17.
std::vector<std::int16_t> ramp(std::size_t frames) {
    std::vector<std::int16_t> v(frames * 2);
    for (std::size_t f = 0; f < frames; ++f) {
        v[2 * f] = static_cast<std::int16_t>(f * 37 % 20000);                          // left
        v[2 * f + 1] = static_cast<std::int16_t>(-(static_cast<int>(f) * 11 % 9000));  // right
    }
    return v;
}

// The state lives for one call only, so no reverb or chorus tail passes from one result to the
// next and two calls can be compared directly.
std::vector<std::int16_t> processed(const AudioEffectSettings& settings,
                                    std::size_t frames = 4410) {
    AudioEffectState state;
    prepareAudioEffects(state, settings);
    std::vector<std::int16_t> v = ramp(frames);
    applyAudioEffects(state, v.data(), frames);
    return v;
}

// Exact equality, not a tolerance: one rounding step anywhere in the neutral path would fail here.
TEST(AudioEffects, NeutralSettingsLeaveTheSamplesBitForBit) {
    EXPECT_EQ(ramp(4410), processed(AudioEffectSettings{}));
}

TEST(AudioEffects, AmplificationScalesAndClips) {
    AudioEffectSettings s;
    s.amplifyPercent = 200;
    const std::vector<std::int16_t> in = ramp(4410), out = processed(s);
    for (std::size_t i = 0; i < in.size(); ++i) {
        // The product is an int, so it can pass the 16-bit range before it is clamped: 19980
        // doubles to 39960 and is expected as 32767.
        const int expected = std::clamp(in[i] * 2, -32768, 32767);
        ASSERT_EQ(expected, out[i]) << "sample " << i;
    }
    s.amplifyPercent = 0;
    for (std::int16_t v : processed(s)) ASSERT_EQ(0, v);
}

// Frame 1 goes in as (37, -11) and has to come out as (-11, 37).
TEST(AudioEffects, NegativePanningSwapsTheSides) {
    AudioEffectSettings s;
    s.swapSides = true;
    const std::vector<std::int16_t> in = ramp(100), out = processed(s, 100);
    for (std::size_t f = 0; f < 100; ++f) {
        EXPECT_EQ(in[2 * f], out[2 * f + 1]);
        EXPECT_EQ(in[2 * f + 1], out[2 * f]);
    }
}

TEST(AudioEffects, ReverbChorusAndSurroundEachChangeTheSound) {
    const std::vector<std::int16_t> dry = ramp(4410);
    // One effect is switched on in each object, so a difference from the dry ramp comes from that
    // effect alone.
    AudioEffectSettings reverb, chorus, surround;
    reverb.reverbPercent = 50;
    chorus.chorusPercent = 50;
    surround.surround = true;
    EXPECT_NE(dry, processed(reverb));
    EXPECT_NE(dry, processed(chorus));
    EXPECT_NE(dry, processed(surround));
    EXPECT_EQ(processed(reverb), processed(reverb)) << "the same input gives the same output";
}

// Below zero the setting scales the song's share down; above zero it covers that part of the
// distance left to 1. On a share of 0.5, -50 gives 0.5 * 0.5 = 0.25 and 50 gives 0.5 + 0.5 * 0.5 =
// 0.75. A share of 0 stays 0 for negative settings but rises to 0.4 at 40. Settings beyond -100
// and 100 count as those limits.
TEST(AudioEffects, EffectShareRunsFromSuppressedThroughNormalToFull) {
    struct Case {
        int setting;
        float songShare;
        float expected;
    };
    const Case cases[] = {
        {-100, 0.5f, 0.0f}, {-50, 0.5f, 0.25f}, {0, 0.5f, 0.5f},   {50, 0.5f, 0.75f},
        {100, 0.5f, 1.0f},  {-100, 0.0f, 0.0f}, {0, 0.0f, 0.0f},   {40, 0.0f, 0.4f},
        {-300, 0.5f, 0.0f}, {250, 0.5f, 1.0f},  {-40, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.expected, effectShare(c.setting, c.songShare))
            << c.setting << " % on a song share of " << c.songShare;
}

// An XM song asks for no reverb or chorus of its own: from -100 to 0 the
// settings add none, and the samples stay as they are.
TEST(AudioEffects, ReverbAndChorusAtOrBelowNormalLeaveAnXmSongAsItIs) {
    for (int percent : {-100, -50, -10, 0}) {
        AudioEffectSettings s;
        s.reverbPercent = percent;
        s.chorusPercent = percent;
        EXPECT_EQ(ramp(4410), processed(s)) << percent << " %";
    }
}

// The wet signal of the reverb at a setting, for a constant input once the
// network has settled (the longest stage rings for about two seconds).
TEST(AudioEffects, ReverbAddsItsShareOfAConstantUnchanged) {
    for (int percent : {100, 50}) {
        AudioEffectSettings s;
        s.reverbPercent = percent;
        AudioEffectState state;
        prepareAudioEffects(state, s);
        const std::size_t frames = 44100 * 4;
        std::vector<std::int16_t> v(frames * 2, 10000);
        applyAudioEffects(state, v.data(), frames);
        // The wet part of a settled constant is 0.3 of the input at 100 %, so 10000 becomes 13000,
        // and 11500 at 50 %. The tolerance of 1 leaves room for rounding to whole samples.
        const int expected = 10000 + 3000 * percent / 100;
        EXPECT_NEAR(expected, v[2 * (frames - 1)], 1) << percent << " %, left";
        EXPECT_NEAR(expected, v[2 * (frames - 1) + 1], 1) << percent << " %, right";
    }
}

// The reverb network by itself: each side a chain of allpass stages.
class ReverbNetwork : public ::testing::Test {
   protected:
    static constexpr int kRateHz = 44100;
    // Tests also call this themselves between runs, to begin the next one with a freshly prepared
    // network.
    void SetUp() override { prepareReverb(reverb_, kRateHz); }

    // Feeds `left` and `right` as functions of the frame for `frames`
    // frames and returns the wet output, interleaved.
    template <typename Left, typename Right>
    std::vector<float> run(std::size_t frames, Left left, Right right) {
        // The network is not prepared here: a second call carries on with the ringing of the
        // first, although `f` starts again at 0.
        std::vector<float> out(frames * 2);
        for (std::size_t f = 0; f < frames; ++f) {
            float l = left(f), r = right(f);
            // Both samples are replaced in place by the wet output.
            reverbFrame(reverb_, l, r);
            out[2 * f] = l;
            out[2 * f + 1] = r;
        }
        return out;
    }
    Reverb reverb_;
};

// The sides get different levels and signs, so a swapped or shared side cannot pass. Only the last
// frame, five seconds in, is compared.
TEST_F(ReverbNetwork, PassesAConstantAtUnitGainOnBothSides) {
    const std::size_t settled = 5 * kRateHz;
    const std::vector<float> out = run(
        settled + 1, [](std::size_t) { return 1.0f; }, [](std::size_t) { return -0.5f; });
    EXPECT_NEAR(1.0f, out[2 * settled], 1e-3f);
    EXPECT_NEAR(-0.5f, out[2 * settled + 1], 1e-3f);
}

// A stepped sine sweep: after the ringing has died down, the level that
// comes out at each frequency is the level that went in.
TEST_F(ReverbNetwork, MagnitudeIsFlatAcrossASineSweep) {
    const std::size_t settled = 3 * kRateHz;
    const std::size_t window = kRateHz / 2;  // a whole number of cycles of each even frequency
    double lowest = 1e9, highest = 0.0;
    for (int step = 0; step < 24; ++step) {
        // Steps are evenly spaced in ratio, from 2 * 20 = 40 Hz to 2 * 8000 = 16000 Hz. Rounding
        // before doubling keeps each frequency even; an odd one would leave half a cycle in the
        // half-second window and disturb the measured level.
        const double hz =
            2.0 * std::round(20.0 * std::pow(16000.0 / 40.0, step / 23.0));  // 40 Hz .. 16 kHz
        const double w = 2.0 * 3.14159265358979323846 * hz / kRateHz;
        SetUp();
        const auto sine = [w](std::size_t f) {
            return static_cast<float>(std::sin(w * static_cast<double>(f)));
        };
        const std::vector<float> out = run(settled + window, sine, sine);
        for (int side = 0; side < 2; ++side) {
            // Correlating with both cosine and sine finds the amplitude whatever phase shift the
            // network adds. A unit sine in phase sums to window / 2 in `s` and 0 in `c`, which the
            // factor 2 / window turns into a level of 1.
            double c = 0.0, s = 0.0;
            for (std::size_t f = settled; f < settled + window; ++f) {
                c += out[2 * f + static_cast<std::size_t>(side)] *
                     std::cos(w * static_cast<double>(f));
                s += out[2 * f + static_cast<std::size_t>(side)] *
                     std::sin(w * static_cast<double>(f));
            }
            const double level = 2.0 * std::sqrt(c * c + s * s) / static_cast<double>(window);
            lowest = std::min(lowest, level);
            highest = std::max(highest, level);
        }
    }
    // 0.1 dB is a ratio of about 1.012 between the strongest and weakest frequency. The two checks
    // after it also pin the level itself, which a flat but quieter network would miss.
    EXPECT_LT(20.0 * std::log10(highest / lowest), 0.1) << "ripple, dB";
    EXPECT_NEAR(1.0, lowest, 0.01);
    EXPECT_NEAR(1.0, highest, 0.01);
}

TEST_F(ReverbNetwork, KeepsTheSidesApart) {
    const std::vector<float> leftOnly = run(
        kRateHz, [](std::size_t f) { return f == 0 ? 1.0f : 0.0f; },
        [](std::size_t) { return 0.0f; });
    double leftEnergy = 0.0;
    for (std::size_t f = 0; f < static_cast<std::size_t>(kRateHz); ++f) {
        ASSERT_EQ(0.0f, leftOnly[2 * f + 1]) << "frame " << f << ": nothing crosses to the right";
        // The impulse's own energy is 1. The sum stops after one second while the tail goes on,
        // hence the loose bound of 0.5.
        leftEnergy += leftOnly[2 * f] * leftOnly[2 * f];
    }
    EXPECT_GT(leftEnergy, 0.5) << "an allpass chain keeps the impulse's energy";
    // Without this the tail of the first impulse would still sound in the left side and make the
    // sides differ by itself.
    SetUp();
    const auto impulse = [](std::size_t f) { return f == 0 ? 1.0f : 0.0f; };
    const std::vector<float> both = run(kRateHz, impulse, impulse);
    int differing = 0;
    for (std::size_t f = 0; f < static_cast<std::size_t>(kRateHz); ++f)
        if (std::fabs(both[2 * f] - both[2 * f + 1]) > 1e-4f) ++differing;
    EXPECT_GT(differing, kRateHz / 10) << "the two sides ring differently";
}

// The flags are stereo, then sixteen-bit. Mono is the mean of the two sides, summed wider than 16
// bits so that two samples of -32768 stay -32768, and rounded down: -1 and 0 give -1. Eight-bit
// output is unsigned around 128 and keeps the high byte: 1000 gives 128 + 3, and -1 gives 127.
TEST(AudioEffects, OutputConversionToMonoAndEightBit) {
    const std::int16_t stereo[] = {1000, 3000, -32768, -32768, 32767, 32767, -1, 0};
    std::uint8_t out[16] = {};
    convertForOutput(stereo, 4, false, true, out);
    // Joins two output bytes, low byte first, into a signed sample.
    const auto mono = [&](int i) {
        return static_cast<std::int16_t>(out[2 * i] | out[2 * i + 1] << 8);
    };
    EXPECT_EQ(2000, mono(0));
    EXPECT_EQ(-32768, mono(1));
    EXPECT_EQ(32767, mono(2));
    EXPECT_EQ(-1, mono(3));
    convertForOutput(stereo, 4, true, false, out);
    // Stereo eight-bit frames take two bytes, so the even indexes are the left samples.
    EXPECT_EQ(128 + 3, out[0]);
    EXPECT_EQ(0, out[2]);
    EXPECT_EQ(255, out[4]);
    EXPECT_EQ(127, out[6]);
    EXPECT_EQ(4u, outputFrameBytes(true, true));
    EXPECT_EQ(1u, outputFrameBytes(false, false));
}

}  // namespace
