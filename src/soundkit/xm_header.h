// xm_header.h - the loader's own checks of an XM file, made on its fixed
// header before the module is handed to the player library. Only the
// fixed 80 bytes are read, whatever counts and lengths the file gives:
// everything past them (patterns, instruments, samples, a file cut short)
// is the player library's to judge.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t kXmFixedHeaderBytes = 80;

// 0: accepted. Else, as the kit's codes (kit_error.h) say it: kKitTooShort
// (fewer than 80 bytes, no room for the fixed header), kKitNotXm (the first
// 17 bytes are not "Extended Module: ", or the byte at offset 37 is not
// 0x1A), kKitTooOld (the version word at offset 58 is below 0x0104),
// kKitNoInstruments (the instrument count at offset 72 is 0).
int checkXmHeader(const std::uint8_t* bytes, std::size_t count);

// Whether the file ends before the patterns, instruments and samples its
// headers declare: the walk a player makes through them, by their sizes
// alone. False for a file without the fixed header.
bool xmCutShort(const std::uint8_t* bytes, std::size_t count);
