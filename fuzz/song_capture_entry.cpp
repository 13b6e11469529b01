// The song path as the capture runs it, with the sound settings taken from
// the input. The input is
//     bytes 0..1    the mix rate, little-endian signed 16-bit
//     byte 2        16-bit when odd
//     byte 3        stereo when odd
//     byte 4        interpolation (signed)
//     bytes 5..6    amplification in percent (signed 16-bit)
//     bytes 7..9    panning, reverb, chorus in percent (signed)
//     byte 10       surround when odd
//     byte 11       the clock step after which the song is stopped and
//                   started again from its beginning (none past the last)
//     bytes 12..19  the clock's steps, in milliseconds less one, used in turn
//     then          the XM file
// Each setting goes in as it is given, out of range included: the kit holds
// it to its range. The virtual clock moves in those steps for about three
// seconds; after each move the bytes the capture output has delivered must
// be exactly the clock's frames at the rate it reports, in its format.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_entries.h"
#include "fuzz_input.h"
#include "scratch_folder.h"
#include "soundkit/capture.h"
#include "soundkit/kit.h"
#include "soundkit/kit_error.h"
#include "soundkit/kit_stream.h"

namespace {

constexpr std::uint64_t kUnitsPerSecond = 1000;
constexpr std::uint64_t kPlayedMs = 3000;
constexpr std::size_t kStepCount = 8;

SoundSettings settingsFrom(FuzzInput& in) {
    SoundSettings s;
    setSoundDefaults(s);
    s.noSound = 0;
    s.showSetup = 0;
    s.mixRate = static_cast<std::int16_t>(takeWord(in));
    s.sixteenBit = takeByte(in) & 1;
    s.stereo = takeByte(in) & 1;
    s.interpolate = static_cast<std::int8_t>(takeByte(in));
    s.amplify = static_cast<std::int16_t>(takeWord(in));
    s.panning = static_cast<std::int8_t>(takeByte(in));
    s.reverb = static_cast<std::int8_t>(takeByte(in));
    s.chorus = static_cast<std::int8_t>(takeByte(in));
    s.surround = takeByte(in) & 1;
    return s;
}

}  // namespace

void fuzzSongCapture(const std::uint8_t* bytes, std::size_t byteCount) {
    FuzzInput in{bytes, byteCount};
    const SoundSettings settings = settingsFrom(in);
    const std::uint8_t restartAfterStep = takeByte(in);
    const std::vector<std::uint8_t> steps = takeBytes(in, kStepCount);
    if (steps.size() < kStepCount) return;

    std::uint64_t delivered = 0;
    SoundStart start;
    start.settings = settings;
    start.captureSink = [&delivered](const std::uint8_t*, std::size_t n) { delivered += n; };
    fuzzRequire(initSound(start, nullptr) == kKitOk, "initSound refused the capture output");
    const CaptureFormat format = kitCaptureFormat();
    fuzzRequire(format.rateHz >= kMixRateRangeHz.lowest &&
                    format.rateHz <= kMixRateRangeHz.highest &&
                    (format.channels == 1 || format.channels == 2) &&
                    (format.bitsPerSample == 8 || format.bitsPerSample == 16),
                "the capture format is out of its ranges");
    const std::uint64_t frameBytes = static_cast<std::uint64_t>(format.channels) *
                                     static_cast<std::uint64_t>(format.bitsPerSample / 8);

    MemoryStream stream(takeBytes(in, in.left));
    KitModule module;
    const bool playing = loadModule(module, stream) == kKitOk && uploadSamples(module) == kKitOk &&
                         playModule(module) == kKitOk;
    std::uint64_t nowMs = 0;
    for (std::size_t step = 0; nowMs < kPlayedMs; ++step) {
        nowMs += 1u + steps[step % kStepCount];
        kitCaptureAdvance(nowMs, kUnitsPerSecond);
        const std::uint64_t clockFrames =
            nowMs * static_cast<std::uint64_t>(format.rateHz) / kUnitsPerSecond;
        fuzzRequire(delivered == clockFrames * frameBytes,
                    "the capture delivered other than the clock's frames");
        (void)kitPositionWord();
        if (playing && step == restartAfterStep) {
            stopModule();
            fuzzRequire(playModule(module) == kKitOk, "a stopped song would not start again");
        }
    }
    if (playing) stopModule();
    freeModule(module);
    closeSound();
}
