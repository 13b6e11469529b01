#include "graphics/effects.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "graphics/frame_geometry.h"
#include "graphics/pixel_kernels.h"
#include "graphics/wave_kernels.h"

namespace {

constexpr std::ptrdiff_t kWaveSourceStride = kFrameWidth;

// Weights outside 0..128 are outside the blend's contract; they are still
// given the per-pixel rule (in wide arithmetic, each field kept to its bits)
// rather than the packed fast path, which relies on the range.
void blendOutOfRange(const Pixel565* a, const Pixel565* b, Pixel565* out, std::size_t count,
                     std::int32_t weightA, std::int32_t weightB) {
    auto channel = [&](unsigned ca, unsigned cb, std::int64_t max) {
        std::int64_t v = (std::int64_t{weightA} * ca + std::int64_t{weightB} * cb) >> 7;
        if (v > max) v = max;
        return static_cast<unsigned>(v & max);
    };
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned pa = a[i];
        const unsigned pb = b[i];
        const unsigned red = channel(pa >> 11, pb >> 11, 31);
        const unsigned green = channel((pa >> 5) & 63, (pb >> 5) & 63, 63);
        const unsigned blue = channel(pa & 31, pb & 31, 31);
        out[i] = static_cast<Pixel565>((red << 11) | (green << 5) | blue);
    }
}

}  // namespace

const TrigTables& trigTables() {
    static const TrigTables tables = [] {
        // pi/180 as the single-precision value 0x3C8EFA35 (0.0174532924).
        const std::uint32_t degreeBits = 0x3C8EFA35u;
        float degree = 0.0f;
        std::memcpy(&degree, &degreeBits, sizeof degree);
        TrigTables t{};
        for (int i = 0; i < 360; ++i)
            t.sine[i] = static_cast<std::int32_t>(std::sin(i * double{degree}) * 32768.0);
        for (int i = 0; i < 360; ++i)
            t.cosine[i] = static_cast<std::int32_t>(std::cos(i * double{degree}) * 32768.0);
        return t;
    }();
    return tables;
}

void blendFrames(const Pixel565* frameA, const Pixel565* frameB, Pixel565* out,
                 std::int32_t weightA, std::int32_t weightB, std::uint32_t startOffset) {
    if (startOffset >= kFrameBytes) return;
    // The frame is blended in 32-bit words of two pixels each.
    const std::size_t first = startOffset / 4 * 2;
    const std::size_t count = kFramePixels - first;
    if (weightA < 0 || weightA > 128 || weightB < 0 || weightB > 128) {
        blendOutOfRange(frameA + first, frameB + first, out + first, count, weightA, weightB);
        return;
    }
    blendPixels565(frameA + first, frameB + first, out + first, count, weightA, weightB);
}

namespace {

// The wave rule pixel by pixel, for a source whose rows, at the frame's
// stride, would reach past its pixel memory: a read there is left out like
// one outside the image.
void waveWithinMemory(const Surface& source, Pixel565* dest, std::int32_t amp,
                      std::int32_t phaseAngle, std::size_t sourcePixels) {
    const TrigTables& trig = trigTables();
    const std::int32_t width = source.width;
    const std::int32_t height = source.height;
    for (std::int32_t i = 0; i < height; ++i) {
        const std::int32_t r = (phaseAngle + 1 + i % 360) % 360;
        const std::int32_t dx = (trig.sine[r] * amp) >> 15;
        for (std::int32_t j = 0; j < width; ++j) {
            const std::int32_t k = (2 * r + 1 + j % 360) % 360;
            const std::int32_t dy = (trig.cosine[k] * amp) >> 15;
            const std::int64_t sx = std::int64_t{j} + dx;
            const std::int64_t sy = std::int64_t{i} + dy;
            if (sx < 0 || sx >= width || sy < 0 || sy >= height) continue;
            const std::int64_t element = sy * kWaveSourceStride + sx;
            if (static_cast<std::uint64_t>(element) >= sourcePixels) continue;
            dest[static_cast<std::ptrdiff_t>(i) * width + j] = source.pixels[element];
        }
    }
}

}  // namespace

void blitWave(const Surface& source, Pixel565* dest, std::int32_t amplitude, std::int32_t phase) {
    if (source.bitsPerPixel != 16) return;
    const std::int32_t width = source.width;
    const std::int32_t height = source.height;
    if (width <= 0 || height <= 0 || source.pixels == nullptr || dest == nullptr) return;
    const std::int32_t amp = amplitude % 40;

    // Phase is taken modulo 360 first, so a large phase cannot overflow the
    // sum below; a negative one wraps to the angle it stands for.
    std::int32_t phaseAngle = phase % 360;
    if (phaseAngle < 0) phaseAngle += 360;

    // The rows are read at the frame's stride. When the last element that
    // stride can reach lies inside the source (always for a 320-wide
    // image), every row is taken whole below; otherwise pixel by pixel.
    const std::size_t sourcePixels = source.byteSize / sizeof(Pixel565);
    const std::uint64_t lastElement =
        std::uint64_t(height - 1) * std::uint64_t{kWaveSourceStride} + std::uint64_t(width) - 1;
    if (lastElement >= sourcePixels) {
        waveWithinMemory(source, dest, amp, phaseAngle, sourcePixels);
        return;
    }

    const TrigTables& trig = trigTables();
    WaveDisplacements table;
    prepareWaveDisplacements(table, trig.cosine, amp);

    for (std::int32_t i = 0; i < height; ++i) {
        const std::int32_t r = (phaseAngle + 1 + i % 360) % 360;
        const std::int32_t dx = (trig.sine[r] * amp) >> 15;
        // Columns whose sideways read stays inside the row.
        const std::int32_t jBegin = dx < 0 ? -dx : 0;
        const std::int32_t jEnd = dx > 0 ? width - dx : width;
        Pixel565* destRow = dest + static_cast<std::ptrdiff_t>(i) * width;
        const std::size_t k = static_cast<std::size_t>((2 * r + 1 + jBegin % 360) % 360);
        // A row wider than 360 columns goes round the angles more than once.
        for (std::int32_t j = jBegin; j < jEnd; j += 360) {
            const std::int32_t run = jEnd - j < 360 ? jEnd - j : 360;
            const Pixel565* srcFirst =
                source.pixels + static_cast<std::ptrdiff_t>(i) * kWaveSourceStride + j + dx;
            waveRow565(destRow + j, srcFirst, table, k, static_cast<std::size_t>(run), -i,
                       height - 1 - i);
        }
    }
}
