#include "media/wav_writer.h"

#include <cerrno>
#include <cstring>

namespace {

void put32(std::uint8_t* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void put16(std::uint8_t* at, std::uint32_t v) {
    at[0] = static_cast<std::uint8_t>(v);
    at[1] = static_cast<std::uint8_t>(v >> 8);
}

std::uint64_t blockAlign(const WavWriter& wav) {
    const auto bytes = static_cast<std::uint64_t>(wav.channels * wav.bitsPerSample / 8);
    return bytes > 0 ? bytes : 1;
}

// The most sample bytes the file may hold: whole sample frames within the limit.
std::uint64_t capacity(const WavWriter& wav) {
    const std::uint64_t limit =
        wav.maxDataBytes < kWavMaxDataBytes ? wav.maxDataBytes : kWavMaxDataBytes;
    return limit - limit % blockAlign(wav);
}

void header(const WavWriter& wav, std::uint64_t dataBytes, std::uint8_t out[kWavHeaderBytes]) {
    const auto align = static_cast<std::uint32_t>(blockAlign(wav));
    const auto data = static_cast<std::uint32_t>(dataBytes);
    const char* riff = "RIFF\0\0\0\0WAVEfmt ";
    for (int i = 0; i < 16; ++i) out[i] = static_cast<std::uint8_t>(riff[i]);
    put32(out + 4, 36 + data);
    put32(out + 16, 16);
    put16(out + 20, 1);  // PCM
    put16(out + 22, static_cast<std::uint32_t>(wav.channels));
    put32(out + 24, static_cast<std::uint32_t>(wav.rateHz));
    put32(out + 28, static_cast<std::uint32_t>(wav.rateHz) * align);
    put16(out + 32, align);
    put16(out + 34, static_cast<std::uint32_t>(wav.bitsPerSample));
    out[36] = 'd';
    out[37] = 'a';
    out[38] = 't';
    out[39] = 'a';
    put32(out + 40, data);
}

// Keeps the first failure only.
void noteFailure(WavWriter& wav, const std::string& what) {
    if (wav.error.empty()) wav.error = what;
}

void noteWriteFailure(WavWriter& wav) {
    noteFailure(wav, "cannot write " + wav.path + ": " + std::strerror(errno));
}

}  // namespace

bool openWav(WavWriter& wav, const std::string& path, bool replace) {
    wav.path = path;
    wav.dataBytes = 0;
    wav.error.clear();
    std::string error;
    if (!openPartial(wav.out, path, error, replace)) {
        noteFailure(wav, error);
        return false;
    }
    std::uint8_t h[kWavHeaderBytes];
    header(wav, 0, h);
    if (std::fwrite(h, 1, kWavHeaderBytes, wav.out.file) != kWavHeaderBytes) {
        noteWriteFailure(wav);
        discardWav(wav);
        return false;
    }
    return true;
}

void setWavFormat(WavWriter& wav, int rateHz, int channels, int bitsPerSample) {
    wav.rateHz = rateHz;
    wav.channels = channels;
    wav.bitsPerSample = bitsPerSample;
}

bool writeWav(WavWriter& wav, const std::uint8_t* bytes, std::size_t count) {
    if (wav.out.file == nullptr || !wav.error.empty()) return false;
    const std::uint64_t room = capacity(wav) - wav.dataBytes;
    const std::size_t take = count < room ? count : static_cast<std::size_t>(room);
    if (take > 0) {
        const std::size_t written = std::fwrite(bytes, 1, take, wav.out.file);
        wav.dataBytes += written;
        if (written != take) {
            noteWriteFailure(wav);
            return false;
        }
    }
    if (take < count) {
        noteFailure(wav, wav.path + " is full: a WAV file holds at most " +
                             std::to_string(capacity(wav)) + " bytes of samples");
        return false;
    }
    return true;
}

bool finishWav(WavWriter& wav) {
    std::FILE* file = wav.out.file;
    if (file == nullptr) {
        noteFailure(wav, "cannot write " + wav.path + ": it was never opened");
        return false;
    }
    if (std::fflush(file) != 0) noteWriteFailure(wav);
    std::uint8_t h[kWavHeaderBytes];
    header(wav, wav.dataBytes, h);
    if (wav.error.empty() &&
        (std::fseek(file, 0, SEEK_SET) != 0 ||
         std::fwrite(h, 1, kWavHeaderBytes, file) != kWavHeaderBytes || std::fflush(file) != 0))
        noteWriteFailure(wav);
    // A soundtrack that is not whole (a write failed, or it was full) never
    // takes the name: what failed is said, and nothing is left that claims to
    // be the run's sound.
    if (!wav.error.empty()) {
        discardWav(wav);
        return false;
    }
    std::string error;
    if (!commitPartial(wav.out, false, error)) noteFailure(wav, error);
    return wav.error.empty();
}

void discardWav(WavWriter& wav) {
    discardPartial(wav.out);
}
