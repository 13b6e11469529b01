#include "soundkit/audio_effects.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::int16_t> ramp(std::size_t frames) {
    std::vector<std::int16_t> v(frames * 2);
    for (std::size_t f = 0; f < frames; ++f) {
        v[2 * f] = static_cast<std::int16_t>(f * 37 % 20000);                          // left
        v[2 * f + 1] = static_cast<std::int16_t>(-(static_cast<int>(f) * 11 % 9000));  // right
    }
    return v;
}

std::vector<std::int16_t> processed(const AudioEffectSettings& settings,
                                    std::size_t frames = 4410) {
    AudioEffectState state;
    prepareAudioEffects(state, settings);
    std::vector<std::int16_t> v = ramp(frames);
    applyAudioEffects(state, v.data(), frames);
    return v;
}

TEST(AudioEffects, NeutralSettingsLeaveTheSamplesBitForBit) {
    EXPECT_EQ(ramp(4410), processed(AudioEffectSettings{}));
}

TEST(AudioEffects, AmplificationScalesAndClips) {
    AudioEffectSettings s;
    s.amplifyPercent = 200;
    const std::vector<std::int16_t> in = ramp(4410), out = processed(s);
    for (std::size_t i = 0; i < in.size(); ++i) {
        const int expected = std::clamp(in[i] * 2, -32768, 32767);
        ASSERT_EQ(expected, out[i]) << "sample " << i;
    }
    s.amplifyPercent = 0;
    for (std::int16_t v : processed(s)) ASSERT_EQ(0, v);
}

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
    AudioEffectSettings reverb, chorus, surround;
    reverb.reverbPercent = 50;
    chorus.chorusPercent = 50;
    surround.surround = true;
    EXPECT_NE(dry, processed(reverb));
    EXPECT_NE(dry, processed(chorus));
    EXPECT_NE(dry, processed(surround));
    EXPECT_EQ(processed(reverb), processed(reverb)) << "the same input gives the same output";
}

TEST(AudioEffects, OutputConversionToMonoAndEightBit) {
    const std::int16_t stereo[] = {1000, 3000, -32768, -32768, 32767, 32767, -1, 0};
    std::uint8_t out[16] = {};
    convertForOutput(stereo, 4, false, true, out);
    const auto mono = [&](int i) {
        return static_cast<std::int16_t>(out[2 * i] | out[2 * i + 1] << 8);
    };
    EXPECT_EQ(2000, mono(0));
    EXPECT_EQ(-32768, mono(1));
    EXPECT_EQ(32767, mono(2));
    EXPECT_EQ(-1, mono(3));
    convertForOutput(stereo, 4, true, false, out);
    EXPECT_EQ(128 + 3, out[0]);
    EXPECT_EQ(0, out[2]);
    EXPECT_EQ(255, out[4]);
    EXPECT_EQ(127, out[6]);
    EXPECT_EQ(4u, outputFrameBytes(true, true));
    EXPECT_EQ(1u, outputFrameBytes(false, false));
}

}  // namespace
