#include "common/wav_writer.h"

namespace {

void put32(std::uint8_t* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void put16(std::uint8_t* at, std::uint32_t v) {
    at[0] = static_cast<std::uint8_t>(v);
    at[1] = static_cast<std::uint8_t>(v >> 8);
}

void header(const WavWriter& wav, std::uint8_t out[44]) {
    const std::uint32_t blockAlign =
        static_cast<std::uint32_t>(wav.channels * wav.bitsPerSample / 8);
    const auto data =
        static_cast<std::uint32_t>(wav.dataBytes > 0xFFFFFFD0u ? 0xFFFFFFD0u : wav.dataBytes);
    const char* riff = "RIFF\0\0\0\0WAVEfmt ";
    for (int i = 0; i < 16; ++i) out[i] = static_cast<std::uint8_t>(riff[i]);
    put32(out + 4, 36 + data);
    put32(out + 16, 16);
    put16(out + 20, 1);  // PCM
    put16(out + 22, static_cast<std::uint32_t>(wav.channels));
    put32(out + 24, static_cast<std::uint32_t>(wav.rateHz));
    put32(out + 28, static_cast<std::uint32_t>(wav.rateHz) * blockAlign);
    put16(out + 32, blockAlign);
    put16(out + 34, static_cast<std::uint32_t>(wav.bitsPerSample));
    out[36] = 'd';
    out[37] = 'a';
    out[38] = 't';
    out[39] = 'a';
    put32(out + 40, data);
}

}  // namespace

bool openWav(WavWriter& wav, const std::string& path, int rateHz, int channels, int bitsPerSample) {
    wav.file = std::fopen(path.c_str(), "wb");
    if (wav.file == nullptr) return false;
    wav.rateHz = rateHz;
    wav.channels = channels;
    wav.bitsPerSample = bitsPerSample;
    wav.dataBytes = 0;
    std::uint8_t h[44];
    header(wav, h);
    return std::fwrite(h, 1, 44, wav.file) == 44;
}

void writeWav(WavWriter& wav, const std::uint8_t* bytes, std::size_t count) {
    if (wav.file == nullptr || count == 0) return;
    wav.dataBytes += std::fwrite(bytes, 1, count, wav.file);
}

bool finishWav(WavWriter& wav) {
    if (wav.file == nullptr) return false;
    std::uint8_t h[44];
    header(wav, h);
    bool ok = std::fseek(wav.file, 0, SEEK_SET) == 0 && std::fwrite(h, 1, 44, wav.file) == 44;
    ok = std::fclose(wav.file) == 0 && ok;
    wav.file = nullptr;
    return ok;
}
