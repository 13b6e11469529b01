// fuzz_input.h - taking a fuzz input apart: fixed fields from its front,
// then the rest split in two at a length it gives itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct FuzzInput {
    const std::uint8_t* bytes;
    std::size_t left;
};

// The next byte, or 0 once the input is used up.
inline std::uint8_t takeByte(FuzzInput& in) {
    if (in.left == 0) return 0;
    --in.left;
    return *in.bytes++;
}

// The next two bytes as a little-endian word (missing bytes count as 0).
inline std::uint16_t takeWord(FuzzInput& in) {
    const std::uint8_t low = takeByte(in);
    return static_cast<std::uint16_t>(low | takeByte(in) << 8);
}

// The next `count` bytes (fewer if the input ends sooner).
inline std::vector<std::uint8_t> takeBytes(FuzzInput& in, std::size_t count) {
    const std::size_t n = count < in.left ? count : in.left;
    std::vector<std::uint8_t> taken(in.bytes, in.bytes + n);
    in.bytes += n;
    in.left -= n;
    return taken;
}

// What is left, as two files: a 16-bit length, that many bytes for the first
// (fewer if the input ends sooner), the rest for the second.
struct FuzzFilePair {
    std::vector<std::uint8_t> first;
    std::vector<std::uint8_t> second;
};

inline FuzzFilePair takeFilePair(FuzzInput& in) {
    FuzzFilePair pair;
    pair.first = takeBytes(in, takeWord(in));
    pair.second = takeBytes(in, in.left);
    return pair;
}
