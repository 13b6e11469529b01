#include "soundkit/xm_header.h"

#include <cstring>

#include "soundkit/kit_error.h"

int checkXmHeader(const std::uint8_t* bytes, std::size_t count) {
    if (count < kXmFixedHeaderBytes) return kKitTooShort;
    if (std::memcmp(bytes, "Extended Module: ", 17) != 0) return kKitNotXm;
    if (bytes[37] != 0x1A) return kKitNotXm;
    const unsigned version = static_cast<unsigned>(bytes[58] | bytes[59] << 8);
    if (version < 0x0104) return kKitTooOld;
    const unsigned instruments = static_cast<unsigned>(bytes[72] | bytes[73] << 8);
    if (instruments == 0) return kKitNoInstruments;
    return kKitOk;
}

bool xmCutShort(const std::uint8_t* bytes, std::size_t count) {
    if (count < kXmFixedHeaderBytes) return false;
    // A little-endian word of `size` bytes at `at`; false where the file ends first.
    auto word = [&](std::uint64_t at, int size, std::uint64_t& value) {
        if (at + static_cast<std::uint64_t>(size) > count) return false;
        value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = value << 8 | bytes[at + static_cast<std::uint64_t>(i)];
        return true;
    };
    std::uint64_t headerBytes = 0, patterns = 0, instruments = 0;
    word(60, 4, headerBytes);
    word(70, 2, patterns);
    word(72, 2, instruments);
    std::uint64_t at = 60 + headerBytes;
    for (std::uint64_t p = 0; p < patterns; ++p) {
        std::uint64_t headerLength = 0, packed = 0;
        if (!word(at, 4, headerLength) || !word(at + 7, 2, packed)) return true;
        at += headerLength + packed;
    }
    for (std::uint64_t i = 0; i < instruments; ++i) {
        std::uint64_t size = 0, samples = 0, sampleHeaderBytes = 0;
        if (!word(at, 4, size)) return true;
        if (!word(at + 27, 2, samples)) return true;
        if (samples > 0 && !word(at + 29, 4, sampleHeaderBytes)) return true;
        at += size;
        std::uint64_t sampleBytes = 0;
        for (std::uint64_t s = 0; s < samples; ++s, at += sampleHeaderBytes) {
            std::uint64_t length = 0;
            if (!word(at, 4, length)) return true;
            sampleBytes += length;
        }
        at += sampleBytes;
    }
    return at > count;
}
