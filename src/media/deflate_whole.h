// deflate_whole.h - a whole buffer compressed as one zlib stream (RFC 1950:
// the deflate data with its header and Adler-32), in one call at the
// fastest level: what a PNG's IDAT chunks hold.
//
// Usage:
//     std::vector<std::uint8_t> file = header;
//     if (!deflateWhole(rows.data(), rows.size(), file)) fail();   // appended
//
// Two implementations, chosen at link time: ISA-L's igzip
// (deflate_igzip.cpp), where the build found it, else zlib
// (deflate_zlib.cpp). Both make streams any inflater reads back to the
// same bytes; the streams themselves differ.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Appends the zlib stream of `data` to `stream`, at most
// deflateWholeBound(size) bytes; false, and `stream` as it was, when out
// of memory or when `size` is past 2^31 - 1.
bool deflateWhole(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& stream);

constexpr std::size_t deflateWholeBound(std::size_t size) {
    return size + size / 64 + 1024;
}

// "igzip" or "zlib": which one this build compresses with.
const char* deflateWholeLibrary();
