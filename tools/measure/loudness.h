// loudness.h - a soundtrack's level: integrated loudness after ITU-R
// BS.1770 (K-weighting, 400 ms blocks, absolute and relative gates), its
// peak, how many samples sit at full scale, and how different the two
// channels are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct StereoSamples {
    int rateHz = 0;
    std::vector<std::int16_t> left, right;
};

// A 16-bit PCM WAV file, mono or stereo (mono is copied to both channels);
// false with `error` set otherwise.
bool readWav(const std::string& path, StereoSamples& samples, std::string& error);

struct SoundFigures {
    double integratedLufs = 0;  // -70 or below: silence
    double peakDbfs = 0;
    std::size_t fullScaleSamples = 0;  // at -32768 or 32767: clipped, as likely as not
    double sideToMidDb = 0;            // RMS of (L - R) / 2 against RMS of (L + R) / 2
};

SoundFigures measureSound(const StereoSamples& samples);
// The integrated loudness alone, in LUFS.
double integratedLoudness(const StereoSamples& samples);
