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
