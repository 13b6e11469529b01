#include "media/png_writer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "media/crc32.h"
#include "media/deflate_whole.h"

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// A chunk's length is below 2^31: the filtered rows are kept to what
// compresses into one IDAT chunk whatever they hold.
constexpr std::uint64_t kMostRowBytes = (std::uint64_t{1} << 31) / 65 * 64 - 2048;
static_assert(deflateWholeBound(kMostRowBytes) < (std::uint64_t{1} << 31));

void putBigEndian32(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value >> 24);
    at[1] = static_cast<std::uint8_t>(value >> 16);
    at[2] = static_cast<std::uint8_t>(value >> 8);
    at[3] = static_cast<std::uint8_t>(value);
}

void appendBigEndian32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    std::uint8_t word[4];
    putBigEndian32(word, value);
    bytes.insert(bytes.end(), word, word + 4);
}

// A chunk of `type` whose data is already in `bytes`, from `dataAt` on: its
// length goes in front of the type (at dataAt - 8), its CRC after the data.
void closeChunk(std::vector<std::uint8_t>& bytes, std::size_t dataAt) {
    const std::size_t length = bytes.size() - dataAt;
    putBigEndian32(bytes.data() + dataAt - 8, static_cast<std::uint32_t>(length));
    appendBigEndian32(bytes, crc32Of(bytes.data() + dataAt - 4, length + 4));
}

// Opens a chunk of `type` at the end of `bytes`: its length for later, then
// its type; returns where its data begins.
std::size_t openChunk(std::vector<std::uint8_t>& bytes, const char (&type)[5]) {
    bytes.insert(bytes.end(), 4, 0);
    bytes.insert(bytes.end(), type, type + 4);
    return bytes.size();
}

// The rows as PNG's filtered scanlines: each the filter's number, then the
// row filtered.
void filterRows(const RgbImage& image, PngRowFilter filter, std::vector<std::uint8_t>& rows) {
    const auto rowBytes = static_cast<std::size_t>(image.width) * 3;
    const auto height = static_cast<std::size_t>(image.height);
    // Grown, never shrunk: a thread encoding a stream of frames reuses it.
    if (rows.size() < (rowBytes + 1) * height) rows.resize((rowBytes + 1) * height);
    const std::uint8_t* in = image.rgb.data();
    std::uint8_t* out = rows.data();
    for (std::size_t y = 0; y < height; ++y, in += rowBytes, out += rowBytes + 1) {
        out[0] = static_cast<std::uint8_t>(filter);
        if (filter == PngRowFilter::None || y == 0) {
            // The first row's Up takes zeros above it: the row as it is.
            std::memcpy(out + 1, in, rowBytes);
        } else {
            const std::uint8_t* above = in - rowBytes;
            std::uint8_t* to = out + 1;
            for (std::size_t i = 0; i < rowBytes; ++i)
                to[i] = static_cast<std::uint8_t>(in[i] - above[i]);
        }
    }
}

// The rows of 5:6:5 pixels widened to RGB, unfiltered.
void rowsFrom565(const std::uint16_t* pixels, int width, int height,
                 std::vector<std::uint8_t>& rows) {
    const auto w = static_cast<std::size_t>(width);
    const auto rowBytes = w * 3;
    if (rows.size() < (rowBytes + 1) * static_cast<std::size_t>(height))
        rows.resize((rowBytes + 1) * static_cast<std::size_t>(height));
    std::uint8_t* out = rows.data();
    for (int y = 0; y < height; ++y, pixels += w, out += rowBytes + 1) {
        out[0] = static_cast<std::uint8_t>(PngRowFilter::None);
        rgbRowFrom565(pixels, w, out + 1);
    }
}

bool assemble(int width, int height, const std::uint8_t* rows, std::size_t rowsSize,
              std::vector<std::uint8_t>& bytes) {
    bytes.assign(kSignature, kSignature + sizeof kSignature);
    const std::size_t header = openChunk(bytes, "IHDR");
    appendBigEndian32(bytes, static_cast<std::uint32_t>(width));
    appendBigEndian32(bytes, static_cast<std::uint32_t>(height));
    // 8 bits, RGB, deflate, adaptive filtering (the only method), not interlaced.
    const std::uint8_t format[5] = {8, 2, 0, 0, 0};
    bytes.insert(bytes.end(), format, format + 5);
    closeChunk(bytes, header);

    const std::size_t stream = openChunk(bytes, "IDAT");
    if (!deflateWhole(rows, rowsSize, bytes)) return false;
    closeChunk(bytes, stream);
    closeChunk(bytes, openChunk(bytes, "IEND"));
    return true;
}

// Whether a picture of this size can be written: PNG's sizes are below
// 2^31, and the rows must compress into one chunk.
bool sizeWritable(int width, int height) {
    return width > 0 && height > 0 &&
           (std::uint64_t{static_cast<std::uint32_t>(width)} * 3 + 1) *
                   static_cast<std::uint32_t>(height) <=
               kMostRowBytes;
}

// Each thread keeps the rows of the largest picture it encoded: fresh memory
// for every frame of a stream costs more than compressing it.
std::vector<std::uint8_t>& rowsOfThisThread() {
    thread_local std::vector<std::uint8_t> rows;
    return rows;
}

std::size_t rowsSizeOf(int width, int height) {
    return (static_cast<std::size_t>(width) * 3 + 1) * static_cast<std::size_t>(height);
}

}  // namespace

bool pngFileOf(const RgbImage& image, PngRowFilter filter, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    if (!sizeWritable(image.width, image.height) ||
        image.rgb.size() !=
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3)
        return false;
    std::vector<std::uint8_t>& rows = rowsOfThisThread();
    try {
        filterRows(image, filter, rows);
        if (assemble(image.width, image.height, rows.data(), rowsSizeOf(image.width, image.height),
                     bytes))
            return true;
    } catch (const std::bad_alloc&) {
    }
    bytes.clear();
    return false;
}

bool pngFileOf565(const std::uint16_t* pixels565, int width, int height,
                  std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    if (!sizeWritable(width, height)) return false;
    std::vector<std::uint8_t>& rows = rowsOfThisThread();
    try {
        rowsFrom565(pixels565, width, height, rows);
        if (assemble(width, height, rows.data(), rowsSizeOf(width, height), bytes)) return true;
    } catch (const std::bad_alloc&) {
    }
    bytes.clear();
    return false;
}
