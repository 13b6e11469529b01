// wav_writer.h - a PCM WAV file written as the samples come; the header's
// sizes are filled in when it is finished.
//
// Usage:
//     WavWriter wav;
//     if (!openWav(wav, "audio.wav")) fail(wav.error);
//     setWavFormat(wav, 44100, 2, 16);
//     if (!writeWav(wav, bytes, n)) fail(wav.error);   // failed, or full
//     if (!finishWav(wav)) fail(wav.error);   // or discardWav(wav)
//
// The samples go to a partial file beside it (media/partial_file.h), which
// takes the real name only once finished: a run that is killed leaves no
// file that claims to be the whole soundtrack.
//
// The header's sizes are 32-bit: a WAV file holds at most kWavMaxDataBytes
// of samples; a write that would go past that fails, as a write to a full
// disk does, and such a file is never finished.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "media/partial_file.h"

constexpr std::uint64_t kWavHeaderBytes = 44;
// The RIFF size field counts 36 header bytes plus the samples.
constexpr std::uint64_t kWavMaxDataBytes = 0xFFFFFFFFu - 36;

struct WavWriter {
    PartialFile out;
    std::string path;
    std::uint64_t dataBytes = 0;  // handed to the file so far
    std::uint64_t maxDataBytes = kWavMaxDataBytes;
    int rateHz = 0;
    int channels = 0;
    int bitsPerSample = 0;
    // The first failure, naming the file ("cannot write X: reason"); empty
    // while all is well.
    std::string error;
};

// Creates the (partial) file with a provisional header; false with `error`
// set and nothing left behind. With `replace` false, a file under `path`
// is refused, now and when the WAV takes its name.
bool openWav(WavWriter& wav, const std::string& path, bool replace = true);
// The format the samples come in; it may be set or changed up to the finish.
void setWavFormat(WavWriter& wav, int rateHz, int channels, int bitsPerSample);
// Appends samples; false once the file has failed or is full (`error` says
// which). Nothing more is written after that.
bool writeWav(WavWriter& wav, const std::uint8_t* bytes, std::size_t count);
// Writes the header for what the file holds, closes it and gives it its name;
// false if anything failed on the way (`error` keeps the first failure), and
// then the file is removed, as discardWav does: only a whole soundtrack takes
// its name.
bool finishWav(WavWriter& wav);
// Closes and removes what was written.
void discardWav(WavWriter& wav);
