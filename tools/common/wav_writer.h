// wav_writer.h - a PCM WAV file written as the samples come; the header's
// sizes are filled in when it is finished.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct WavWriter {
    std::FILE* file = nullptr;
    std::uint64_t dataBytes = 0;
    int rateHz = 0;
    int channels = 0;
    int bitsPerSample = 0;
};

bool openWav(WavWriter& wav, const std::string& path, int rateHz, int channels, int bitsPerSample);
void writeWav(WavWriter& wav, const std::uint8_t* bytes, std::size_t count);
// Writes the final sizes and closes; false if anything failed on the way.
bool finishWav(WavWriter& wav);
