// The whole buffer through igzip's stateless compressor at level 1, which
// takes a fifth of zlib's fastest level's time on the demo's frames for
// streams of the same size.
#include <isa-l/igzip_lib.h>

#include <limits>
#include <new>

#include "media/deflate_whole.h"

bool deflateWhole(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& stream) {
    // igzip counts in 32 bits, and so does zlib on Windows: one limit for both.
    if (size > std::numeric_limits<std::int32_t>::max()) return false;
    // Where compressing would not fit, igzip falls back to stored blocks (5
    // bytes for each 64 KiB), which the bound leaves room for.
    const std::size_t bound = deflateWholeBound(size);
    // Each thread keeps the largest it needed: fresh memory for every frame
    // of a stream costs more than compressing it.
    thread_local std::vector<std::uint8_t> out;
    thread_local std::vector<std::uint8_t> levelBuffer;
    try {
        if (out.size() < bound) out.resize(bound);
        if (levelBuffer.empty()) levelBuffer.resize(ISAL_DEF_LVL1_DEFAULT);
    } catch (const std::bad_alloc&) {
        return false;
    }
    isal_zstream z;
    isal_deflate_stateless_init(&z);
    z.level = 1;
    z.level_buf = levelBuffer.data();
    z.level_buf_size = ISAL_DEF_LVL1_DEFAULT;
    z.gzip_flag = IGZIP_ZLIB;
    z.flush = NO_FLUSH;
    z.end_of_stream = 1;
    // igzip reads but does not write its input; its declaration is not const.
    z.next_in = const_cast<std::uint8_t*>(data);
    z.avail_in = static_cast<std::uint32_t>(size);
    z.next_out = out.data();
    z.avail_out = static_cast<std::uint32_t>(bound);
    if (isal_deflate_stateless(&z) != COMP_OK || z.avail_in != 0) return false;
    try {
        stream.insert(stream.end(), out.data(), out.data() + z.total_out);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

const char* deflateWholeLibrary() {
    return "igzip";
}
