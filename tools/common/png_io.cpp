/*
 * Writes and reads PNG files through libpng and converts between 8-bit RGB and packed 16-bit
 * pixels. Writing uses libpng's row interface, where an error jumps back into writePngTo, and goes
 * to a partial file that takes the real name only after a successful close. Reading uses libpng's
 * simplified interface, which reports errors by return value. The 16-bit conversions share one
 * loop and differ only in how they split a word.
 */
#include "common/png_io.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "common/partial_file.h"

namespace {

// Takes 0 to 31. Repeating the top bits reaches both ends of the range: 31 gives 248 | 7 = 255,
// and 16 gives 128 | 4 = 132.
std::uint8_t widen5(unsigned v) {
    return static_cast<std::uint8_t>((v << 3) | (v >> 2));
}
std::uint8_t widen6(unsigned v) {
    return static_cast<std::uint8_t>((v << 2) | (v >> 4));
}

// libpng reports a failure here instead of on standard error; the reason
// (errno of the failed write) is kept for the one line the caller prints.
struct PngWriteFailure {
    int errorNumber = 0;
};

// libpng requires that an error handler never return, so this jumps to the setjmp in writePngTo.
// EIO stands in when errno is 0, as for an error libpng found itself.
extern "C" void onPngError(png_structp png, png_const_charp) {
    auto* failure = static_cast<PngWriteFailure*>(png_get_error_ptr(png));
    if (failure->errorNumber == 0) failure->errorNumber = errno != 0 ? errno : EIO;
    png_longjmp(png, 1);
}

extern "C" void onPngWarning(png_structp, png_const_charp) {}

// Writes the PNG to `file`; false when libpng or a write failed.
bool writePngTo(std::FILE* file, const RgbImage& image, PngWriteFailure& failure) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, onPngError, onPngWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // `info` is null when either creation failed, and the destroy call accepts a null `png`.
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        failure.errorNumber = ENOMEM;
        return false;
    }
    // Reached a second time, with a non-zero result, when onPngError jumps. `png` and `info` must
    // be set before this point and not changed after it, or their values would be indeterminate
    // here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    // `rgb` must hold width * height * 3 bytes; rows are read from it without a check.
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, image.rgb.data() + static_cast<std::size_t>(y) *
                                                  static_cast<std::size_t>(image.width) * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writePng(const std::string& path, const RgbImage& image, std::string& error) {
    const std::string partial = partialName(path);
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    // Cleared so that onPngError does not report a number left by an earlier call.
    errno = 0;
    PngWriteFailure failure;
    bool ok = writePngTo(file, image, failure);
    // Bytes may still sit in the stdio buffer, so a full disk can show first here or in fclose.
    if (ok && std::fflush(file) != 0) {
        failure.errorNumber = errno;
        ok = false;
    }
    // The file is closed even after a failure, before it is discarded or renamed; `ok` keeps a
    // close error from replacing the first reason.
    if (std::fclose(file) != 0 && ok) {
        failure.errorNumber = errno;
        ok = false;
    }
    if (!ok) {
        error = "cannot write " + path + ": " + std::strerror(failure.errorNumber);
        discardPartial(path);
        return false;
    }
    return commitPartial(path, error);
}

bool readPng(const std::string& path, RgbImage& image, std::string& error,
             std::uint64_t maxPixels) {
    // The pixel count below is multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 and pass
    // the limit.
    png_image reader{};
    reader.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&reader, path.c_str()) == 0) {
        error = path + ": " + reader.message;
        return false;
    }
    // Checked on the header alone, before the pixels are given any memory.
    if (std::uint64_t{reader.width} * reader.height > maxPixels) {
        error = path + ": " + std::to_string(reader.width) + " x " + std::to_string(reader.height) +
                " pixels is more than the " + std::to_string(maxPixels) + " a picture may have";
        // A begun read holds libpng's state and the open file until it is finished or freed.
        png_image_free(&reader);
        return false;
    }
    // Set before PNG_IMAGE_SIZE, which depends on the format: three bytes a pixel here. From here
    // on a failure leaves `image` changed.
    reader.format = PNG_FORMAT_RGB;
    image.width = static_cast<int>(reader.width);
    image.height = static_cast<int>(reader.height);
    // The zeros matter: with no background given, libpng lays transparent pixels over what the
    // buffer holds, here black.
    image.rgb.assign(PNG_IMAGE_SIZE(reader), 0);
    if (png_image_finish_read(&reader, nullptr, image.rgb.data(), 0, nullptr) == 0) {
        error = path + ": " + reader.message;
        png_image_free(&reader);
        return false;
    }
    return true;
}

namespace {

// Widens each pixel's three fields (`fields` returns red, green, blue and
// the bit width of green) to 8 bits.
template <typename Fields>
RgbImage widenAll(const std::uint16_t* pixels, int width, int height, Fields fields) {
    RgbImage image{width, height, {}};
    image.rgb.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (int i = 0; i < width * height; ++i) {
        unsigned r = 0, g = 0, b = 0;
        bool sixBitGreen = false;
        fields(pixels[i], r, g, b, sixBitGreen);
        image.rgb.push_back(widen5(r));
        image.rgb.push_back(sixBitGreen ? widen6(g) : widen5(g));
        image.rgb.push_back(widen5(b));
    }
    return image;
}

}  // namespace

RgbImage rgbFrom565(const std::uint16_t* pixels, int width, int height) {
    return widenAll(pixels, width, height,
                    [](unsigned p, unsigned& r, unsigned& g, unsigned& b, bool& six) {
                        // No mask is needed, as a 16-bit word shifted by 11 leaves five bits.
                        r = p >> 11;
                        g = (p >> 5) & 63;
                        b = p & 31;
                        six = true;
                    });
}

RgbImage rgbFrom555(const std::uint16_t* pixels, int width, int height) {
    return widenAll(pixels, width, height,
                    [](unsigned p, unsigned& r, unsigned& g, unsigned& b, bool& six) {
                        // The mask drops bit 15, which is no part of the colour.
                        r = (p >> 10) & 31;
                        g = (p >> 5) & 31;
                        b = p & 31;
                        six = false;
                    });
}

std::uint16_t pixel555FromRgb(unsigned red, unsigned green, unsigned blue) {
    // Adding 127 before dividing rounds to nearest: 4 gives 251 / 255 = 0, 5 gives 282 / 255 = 1.
    // Inputs must not exceed 255, or a channel would spill into its neighbour.
    auto to5 = [](unsigned v) { return (v * 31 + 127) / 255; };
    return static_cast<std::uint16_t>(to5(red) << 10 | to5(green) << 5 | to5(blue));
}

std::vector<std::uint16_t> pixels555From(const RgbImage& image) {
    std::vector<std::uint16_t> out;
    out.reserve(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    // Written as i + 2 < size, not i < size - 2, so an empty image does not wrap the unsigned
    // size.
    for (std::size_t i = 0; i + 2 < image.rgb.size(); i += 3)
        out.push_back(pixel555FromRgb(image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]));
    return out;
}
