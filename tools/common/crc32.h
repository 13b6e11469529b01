// crc32.h - the CRC-32 of zlib and PNG (polynomial 0xEDB88320).
#pragma once

#include <cstddef>
#include <cstdint>

std::uint32_t crc32Of(const void* data, std::size_t size);
