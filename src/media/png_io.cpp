#include "media/png_io.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <new>

#include "media/partial_file.h"
#include "media/png_writer.h"
#include "platform/utf8_path.h"

namespace {

// libpng reports a failure here instead of on standard error.
extern "C" void onPngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

extern "C" void onPngWarning(png_structp, png_const_charp) {}

extern "C" void appendPngBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    // No exception may pass through libpng's C frames: out of memory is
    // libpng's own error, which ends the encoding through its cleanup.
    bool outOfMemory = false;
    try {
        bytes->insert(bytes->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    }
    if (outOfMemory) png_error(png, "out of memory for the encoded picture");
}

extern "C" void flushNothing(png_structp) {}

}  // namespace

namespace {

// The PNG of `image`, RGB, through libpng: its choice of filters row by row.
bool encodeCompact(const RgbImage& image, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &bytes, appendPngBytes, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    const auto width = static_cast<std::size_t>(image.width);
    for (int y = 0; y < image.height; ++y) {
        png_write_row(png, image.rgb.data() + static_cast<std::size_t>(y) * width * 3);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool encodePng(const RgbImage& image, PngSpeed speed, std::vector<std::uint8_t>& bytes) {
    // The frames' one fixed filter: at 320 x 200 no filter is fastest, and
    // a tenth smaller than libpng's choice; scaled up, most rows are the
    // one above again, which the Up filter turns into zeros: at 1280 x 960
    // that takes 0.55 times as long as no filter, for files 0.72 times as
    // large.
    switch (speed) {
        case PngSpeed::Compact:
            return encodeCompact(image, bytes);
        case PngSpeed::Fast:
            return pngFileOf(image, PngRowFilter::None, bytes);
        case PngSpeed::FastRowsRepeat:
            return pngFileOf(image, PngRowFilter::Up, bytes);
    }
    return false;
}

bool writePng(const std::string& path, const RgbImage& image, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!encodePng(image, PngSpeed::Compact, bytes)) {
        error = "cannot write " + path + ": " + std::strerror(ENOMEM);
        return false;
    }
    return writeWholeFile(path, bytes.data(), bytes.size(), error);
}

namespace {

// The picture in `file`, which `path` names in errors.
bool readPngFile(std::FILE* file, const std::string& path, RgbImage& image, std::string& error,
                 std::uint64_t maxPixels) {
    png_image reader{};
    reader.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_stdio(&reader, file) == 0) {
        error = path + ": " + reader.message;
        return false;
    }
    // Checked on the header alone, before the pixels are given any memory.
    if (std::uint64_t{reader.width} * reader.height > maxPixels) {
        error = path + ": " + std::to_string(reader.width) + " x " + std::to_string(reader.height) +
                " pixels is more than the " + std::to_string(maxPixels) + " a picture may have";
        png_image_free(&reader);
        return false;
    }
    reader.format = PNG_FORMAT_RGB;
    image.width = static_cast<int>(reader.width);
    image.height = static_cast<int>(reader.height);
    image.rgb.assign(PNG_IMAGE_SIZE(reader), 0);
    if (png_image_finish_read(&reader, nullptr, image.rgb.data(), 0, nullptr) == 0) {
        error = path + ": " + reader.message;
        png_image_free(&reader);
        return false;
    }
    return true;
}

}  // namespace

bool readPng(const std::string& path, RgbImage& image, std::string& error,
             std::uint64_t maxPixels) {
    // Opened here, not by libpng, whose fopen would not take every name on Windows.
    std::FILE* file = openUtf8File(path, "rb");
    if (file == nullptr) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    const bool read = readPngFile(file, path, image, error, maxPixels);
    std::fclose(file);
    return read;
}
