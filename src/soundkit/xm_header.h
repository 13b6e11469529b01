// xm_header.h - the loader's own checks of an XM file, made on its first bytes
// before the module is handed to the player library.
#pragma once

#include <cstddef>
#include <cstdint>

enum class XmHeaderCheck {
    Accepted,
    TooShort,       // fewer than 80 bytes: no room for the fixed header
    BadSignature,   // the first 17 bytes are not "Extended Module: "
    BadMarker,      // the byte at offset 37 is not 0x1A
    VersionTooOld,  // the version word at offset 58 is below 0x0104
    NoInstruments,  // the instrument count at offset 72 is 0
    Truncated,      // a pattern, instrument or sample runs past the end of the file
};

constexpr std::size_t kXmFixedHeaderBytes = 80;

// The refusals on the fixed header, then a walk over every pattern,
// instrument and sample length, each checked against what the file holds.
XmHeaderCheck checkXmHeader(const std::uint8_t* bytes, std::size_t count);
