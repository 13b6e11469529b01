// The whole buffer through zlib's compress2 at its fastest level, for
// builds without ISA-L.
#include <zlib.h>

#include <limits>
#include <memory>
#include <new>

#include "media/deflate_whole.h"

bool deflateWhole(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& stream) {
    if (size > std::numeric_limits<std::int32_t>::max()) return false;
    uLongf length = compressBound(static_cast<uLong>(size));
    // Not value-initialized: zlib writes what is kept.
    std::unique_ptr<std::uint8_t[]> out(new (std::nothrow) std::uint8_t[length]);
    if (!out) return false;
    if (compress2(out.get(), &length, data, static_cast<uLong>(size), 1) != Z_OK) return false;
    try {
        stream.insert(stream.end(), out.get(), out.get() + length);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

const char* deflateWholeLibrary() {
    return "zlib";
}
