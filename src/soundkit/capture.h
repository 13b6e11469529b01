// capture.h - the sound kit rendering on demand, in step with a virtual
// clock, instead of playing on a device (for frame-exact capture).
//
// Usage:
//     SoundStart start;
//     start.captureSink = [](const std::uint8_t* bytes, std::size_t n) { wav.write(bytes, n); };
//     initSound(start, nullptr);       // opens the capture output
//     ...whenever the virtual clock moves to `units`:
//     kitCaptureAdvance(units, unitsPerSecond);
//
// Each advance renders exactly the frames from the last one up to the new
// time at the chosen rate (the fraction carried, so nothing drifts), hands
// them to the sink in the chosen format, and updates the position word to
// the tick at the new time. The same module and settings give the same
// bytes every time. Before the song plays, the capture output gives silence.
// None of these calls can fail (the kit's rule: kit_error.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

using CaptureAudioSink = std::function<void(const std::uint8_t* bytes, std::size_t byteCount)>;

// Renders up to the time `units` / `unitsPerSecond` since the start, as
// described above; harmless before initSound or when the time has not moved.
void kitCaptureAdvance(std::uint64_t units, std::uint64_t unitsPerSecond);

struct CaptureFormat {
    int rateHz = 0;
    int channels = 0;
    int bitsPerSample = 0;
};

// The format of the bytes handed to the sink: that of the kit's last
// initSound, kept after closeSound.
CaptureFormat kitCaptureFormat();
