#include "soundkit/xm_header.h"

#include <cstring>

namespace {

std::uint32_t u16At(const std::uint8_t* b, std::uint64_t at) {
    return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8);
}

std::uint32_t u32At(const std::uint8_t* b, std::uint64_t at) {
    return u16At(b, at) | u16At(b, at + 2) << 16;
}

// Every length read from the file is checked against what remains before
// it is used to step further.
bool extentFits(const std::uint8_t* b, std::uint64_t size) {
    std::uint64_t at = 60 + std::uint64_t{u32At(b, 60)};
    const std::uint32_t patterns = u16At(b, 70);
    const std::uint32_t instruments = u16At(b, 72);
    for (std::uint32_t p = 0; p < patterns; ++p) {
        if (at + 9 > size) return false;
        const std::uint32_t headerLength = u32At(b, at);
        if (headerLength < 9) return false;
        at += std::uint64_t{headerLength} + u16At(b, at + 7);
        if (at > size) return false;
    }
    for (std::uint32_t i = 0; i < instruments; ++i) {
        if (at + 29 > size) return false;
        const std::uint32_t headerSize = u32At(b, at);
        const std::uint32_t samples = u16At(b, at + 27);
        if (samples == 0) {
            at += headerSize;
            if (at > size) return false;
            continue;
        }
        if (at + 33 > size) return false;
        const std::uint32_t sampleHeaderSize = u32At(b, at + 29);
        at += headerSize;
        std::uint64_t sampleBytes = 0;
        for (std::uint32_t s = 0; s < samples; ++s) {
            if (at + 4 > size) return false;
            sampleBytes += u32At(b, at);
            at += sampleHeaderSize;
            if (at > size) return false;
        }
        at += sampleBytes;
        if (at > size) return false;
    }
    return true;
}

}  // namespace

XmHeaderCheck checkXmHeader(const std::uint8_t* bytes, std::size_t count) {
    if (count < kXmFixedHeaderBytes) return XmHeaderCheck::TooShort;
    if (std::memcmp(bytes, "Extended Module: ", 17) != 0) return XmHeaderCheck::BadSignature;
    if (bytes[37] != 0x1A) return XmHeaderCheck::BadMarker;
    const unsigned version = static_cast<unsigned>(bytes[58] | bytes[59] << 8);
    if (version < 0x0104) return XmHeaderCheck::VersionTooOld;
    const unsigned instruments = static_cast<unsigned>(bytes[72] | bytes[73] << 8);
    if (instruments == 0) return XmHeaderCheck::NoInstruments;
    if (!extentFits(bytes, count)) return XmHeaderCheck::Truncated;
    return XmHeaderCheck::Accepted;
}
