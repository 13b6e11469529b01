#include "soundkit/xm_header.h"

#include <cstring>

XmHeaderCheck checkXmHeader(const std::uint8_t* bytes, std::size_t count) {
    if (count < kXmFixedHeaderBytes) return XmHeaderCheck::TooShort;
    if (std::memcmp(bytes, "Extended Module: ", 17) != 0) return XmHeaderCheck::BadSignature;
    if (bytes[37] != 0x1A) return XmHeaderCheck::BadMarker;
    const unsigned version = static_cast<unsigned>(bytes[58] | bytes[59] << 8);
    if (version < 0x0104) return XmHeaderCheck::VersionTooOld;
    const unsigned instruments = static_cast<unsigned>(bytes[72] | bytes[73] << 8);
    if (instruments == 0) return XmHeaderCheck::NoInstruments;
    return XmHeaderCheck::Accepted;
}
