// crc32.h - the CRC-32 of zlib and PNG (polynomial 0xEDB88320).
//
// Two ways to the same value: eight tables ("slicing by eight"), anywhere,
// and, on x86 CPUs that have it (checked at run time), carry-less
// multiplication folding 64 bytes a step, about four times faster on
// whole frames.
#pragma once

#include <cstddef>
#include <cstdint>

std::uint32_t crc32Of(const void* data, std::size_t size);

enum class Crc32Path { Tables, CarrylessMultiply };

// Whether this build and this CPU can take `path`.
bool crc32PathRuns(Crc32Path path);
// The CRC by `path`, which must run here: for tests and benchmarks.
std::uint32_t crc32By(Crc32Path path, const void* data, std::size_t size);
