/*
 * Reads a WAV file and measures its loudness, its peak and how far its two channels differ.
 * readWav fills both channels and measureSound works on them. For loudness, each channel runs
 * through two filters, the squares are averaged over overlapping blocks, and quiet blocks are
 * dropped in two rounds before the final mean. Both channels must have the same length, as the
 * loops take their index from the left one.
 */
#include "measure/loudness.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/utf8_path.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // The top byte is widened to unsigned before the shift, because 128 or more shifted by 24 does
    // not fit an int.
    return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16) |
           static_cast<std::uint32_t>(b[at + 3]) << 24;
}
unsigned le16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<unsigned>(b[at] | b[at + 1] << 8);
}

// The filter keeps its last two inputs and outputs, so an object serves one channel and starts
// from silence.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double run(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The two stages of the K-weighting filter, for any sample rate: a high
// shelf of about +4 dB above 1.5 kHz (the head's effect) and a high-pass
// near 38 Hz. The analogue prototypes are those the 48 kHz coefficients of
// the recommendation come from.
Biquad shelfStage(double rateHz) {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    // The tangent fits the corner to this sample rate, which must be more than twice f0. The gain
    // comes to 1 for a constant signal and to `vh`, about 1.58, at half the sample rate.
    const double k = std::tan(kPi * f0 / rateHz);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    Biquad f;
    f.b0 = (vh + vb * k / q + k * k) / a0;
    f.b1 = 2.0 * (k * k - vh) / a0;
    f.b2 = (vh - vb * k / q + k * k) / a0;
    f.a1 = 2.0 * (k * k - 1.0) / a0;
    f.a2 = (1.0 - k / q + k * k) / a0;
    return f;
}
Biquad highPassStage(double rateHz) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(kPi * f0 / rateHz);
    const double a0 = 1.0 + k / q + k * k;
    Biquad f;
    // 1, -2 and 1 sum to zero, so a constant offset in the recording dies out.
    f.b0 = 1.0;
    f.b1 = -2.0;
    f.b2 = 1.0;
    f.a1 = 2.0 * (k * k - 1.0) / a0;
    f.a2 = (1.0 - k / q + k * k) / a0;
    return f;
}

std::vector<double> kWeightedSquares(const std::vector<std::int16_t>& channel, double rateHz) {
    Biquad shelf = shelfStage(rateHz), highPass = highPassStage(rateHz);
    std::vector<double> out(channel.size());
    for (std::size_t i = 0; i < channel.size(); ++i) {
        const double y = highPass.run(shelf.run(channel[i] / 32768.0));
        out[i] = y * y;
    }
    return out;
}

double loudnessOf(double meanSquare) {
    // The floor keeps the logarithm finite: silence gives about -200.7.
    return -0.691 + 10.0 * std::log10(std::max(meanSquare, 1e-20));
}

}  // namespace

bool readWav(const std::string& path, StereoSamples& samples, std::string& error) {
    std::ifstream in(pathFromUtf8(path), std::ios::binary);
    const std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)),
                                      std::istreambuf_iterator<char>());
    if (!in.eof() && !in.good()) {
        error = path + ": cannot be read";
        return false;
    }
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE") {
        error = path + ": not a WAV file";
        return false;
    }
    unsigned format = 0, channels = 0, bits = 0;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string id(b.begin() + static_cast<std::ptrdiff_t>(at),
                             b.begin() + static_cast<std::ptrdiff_t>(at + 4));
        const std::size_t size = le32(b, at + 4), body = at + 8;
        // A chunk that claims more than the file holds ends the search, so a cut-off data chunk
        // gives the last error.
        if (body + size > b.size()) break;
        if (id == "fmt " && size >= 16) {
            format = le16(b, body);
            channels = le16(b, body + 2);
            samples.rateHz = static_cast<int>(le32(b, body + 4));
            bits = le16(b, body + 14);
        } else if (id == "data") {
            // `format` is still 0 when the data comes before a fmt chunk, so that order is refused
            // too.
            if (format != 1 || bits != 16 || (channels != 1 && channels != 2) ||
                samples.rateHz <= 0) {
                error = path + ": not 16-bit PCM, mono or stereo";
                return false;
            }
            const std::size_t frames = size / (2 * channels);
            samples.left.resize(frames);
            samples.right.resize(frames);
            for (std::size_t i = 0; i < frames; ++i) {
                const std::size_t p = body + i * 2 * channels;
                samples.left[i] = static_cast<std::int16_t>(le16(b, p));
                // For mono, channels - 1 is 0 and the same sample is read again.
                samples.right[i] = static_cast<std::int16_t>(le16(b, p + 2 * (channels - 1)));
            }
            return true;
        }
        // Chunks start at even offsets: a body of 5 bytes is followed by one byte of padding.
        at = body + size + (size & 1);
    }
    error = path + ": no sound data in it";
    return false;
}

double integratedLoudness(const StereoSamples& samples) {
    const double rate = samples.rateHz;
    const std::vector<double> l = kWeightedSquares(samples.left, rate);
    const std::vector<double> r = kWeightedSquares(samples.right, rate);
    // 400 ms blocks every 100 ms; a block's power is the sum of the channels' means.
    const std::size_t block = static_cast<std::size_t>(std::lround(rate * 0.4));
    const std::size_t step = static_cast<std::size_t>(std::lround(rate * 0.1));
    // Running sums give any block by one subtraction. At 48 kHz a block is 19200 samples and the
    // step 4800; sound shorter than one block yields no powers and ends up at -70.
    std::vector<double> sums(l.size() + 1, 0.0);
    for (std::size_t i = 0; i < l.size(); ++i) sums[i + 1] = sums[i] + l[i] + r[i];
    std::vector<double> powers;
    for (std::size_t start = 0; start + block <= l.size(); start += step)
        powers.push_back((sums[start + block] - sums[start]) / static_cast<double>(block));
    auto gatedMean = [&](double gateLufs) {
        double sum = 0;
        std::size_t count = 0;
        for (double p : powers)
            if (loudnessOf(p) > gateLufs) {
                sum += p;
                ++count;
            }
        return count == 0 ? 0.0 : sum / static_cast<double>(count);
    };
    const double absoluteGated = gatedMean(-70.0);
    if (absoluteGated == 0.0) return -70.0;
    // With a first mean of -20 the second gate is -30. The loudest block is never below the mean,
    // so at least one block passes.
    return loudnessOf(gatedMean(loudnessOf(absoluteGated) - 10.0));
}

SoundFigures measureSound(const StereoSamples& samples) {
    SoundFigures f;
    f.integratedLufs = integratedLoudness(samples);
    int peak = 0;
    double mid = 0, side = 0;
    for (std::size_t i = 0; i < samples.left.size(); ++i) {
        const int a = samples.left[i], b = samples.right[i];
        peak = std::max({peak, std::abs(a), std::abs(b)});
        f.fullScaleSamples += (a == 32767 || a == -32768) + (b == 32767 || b == -32768);
        // Multiplying by 0.5 first moves the product to floating point before it can overflow an
        // int.
        mid += (a + b) * 0.5 * (a + b) * 0.5;
        side += (a - b) * 0.5 * (a - b) * 0.5;
    }
    f.peakDbfs = 20.0 * std::log10(std::max(1, peak) / 32768.0);
    // Equal channels have no side signal and get -200. Samples of 100 and 50 give a side of 25 and
    // a mid of 75, about -9.5 dB.
    f.sideToMidDb = side == 0 ? -200.0 : 10.0 * std::log10(side / std::max(mid, 1e-9));
    return f;
}
