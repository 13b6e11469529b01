// The frames' own PNG writer: every decoder reads back exactly the picture
// it was given (libpng here, ImageMagick and ffmpeg where they are
// installed), with each filter, at the sizes the capture writes and at
// edges (one pixel, one row, one column, noise that does not compress);
// and the whole-buffer compression under it, read back by zlib.
#include "media/png_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "media/deflate_whole.h"
#include "media/frame_scale.h"
#include "media/partial_file.h"
#include "media/png_io.h"
#include "test_support.h"

namespace {

RgbImage noise(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    RgbImage image{width, height, {}};
    image.rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (std::uint8_t& value : image.rgb) value = static_cast<std::uint8_t>(random());
    return image;
}

// A frame like the demo's: flat areas and edges, scaled up as --scale does,
// so that most rows repeat the one above and a few are blends.
RgbImage frameLike(int width, int height) {
    std::vector<std::uint16_t> pixels(320 * 200);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint16_t>((i / 320 / 9 + i % 320 / 13) % 7 * 0x2945 + i % 3);
    return shapedFrame(pixels.data(), FrameShape{width, height, DisplayScaling::Sharp});
}

struct WriterCase {
    const char* name;
    RgbImage image;
};

std::vector<WriterCase> writerCases() {
    return {
        {"one pixel", noise(1, 1, 1)},
        {"one row", noise(97, 1, 2)},
        {"one column", noise(1, 97, 3)},
        {"noise that does not compress", noise(301, 203, 4)},
        {"a frame as display memory", frameLike(0, 0)},
        {"a frame at --scale 4", frameLike(1280, 960)},
    };
}

const PngRowFilter kFilters[] = {PngRowFilter::None, PngRowFilter::Up};

const char* filterName(PngRowFilter filter) {
    return filter == PngRowFilter::None ? "None" : "Up";
}

class FramePngWriterTest : public TempFolderTest {
   protected:
    // The picture's file as the writer makes it, in the test's folder.
    std::string written(const RgbImage& image, PngRowFilter filter) {
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(pngFileOf(image, filter, bytes));
        std::string error;
        const std::string file = path("picture.png");
        EXPECT_TRUE(writeWholeFile(file, bytes.data(), bytes.size(), error)) << error;
        return file;
    }
    // What `command` decodes picture.png into as raw RGB in decoded.rgb.
    std::string decodedBy(const std::string& command) {
        const ToolResult r = runTool(command, folder);
        EXPECT_EQ(0, r.status) << command << "\n" << r.err;
        return slurp(path("decoded.rgb"));
    }
};

TEST_F(FramePngWriterTest, LibpngReadsBackEveryPixel) {
    for (const WriterCase& c : writerCases())
        for (PngRowFilter filter : kFilters) {
            const std::string file = written(c.image, filter);
            RgbImage back;
            std::string error;
            ASSERT_TRUE(readPng(file, back, error, 1u << 24)) << c.name << ": " << error;
            EXPECT_EQ(c.image.width, back.width) << c.name;
            EXPECT_EQ(c.image.height, back.height) << c.name;
            EXPECT_TRUE(c.image.rgb == back.rgb) << c.name << ", filter " << filterName(filter);
        }
}

TEST_F(FramePngWriterTest, ImageMagickAndFfmpegReadBackEveryPixel) {
    const bool magick = runTool("command -v convert", folder).status == 0;
    const bool ffmpeg = runTool("command -v ffmpeg", folder).status == 0;
    if (!magick && !ffmpeg)
        GTEST_SKIP() << "neither ImageMagick nor ffmpeg is installed (Debian packages "
                        "imagemagick, ffmpeg)";
    for (const WriterCase& c : writerCases())
        for (PngRowFilter filter : kFilters) {
            written(c.image, filter);
            const std::string want(c.image.rgb.begin(), c.image.rgb.end());
            if (magick) {
                EXPECT_TRUE(want == decodedBy("convert picture.png -depth 8 rgb:decoded.rgb"))
                    << "ImageMagick, " << c.name << ", filter " << filterName(filter);
            }
            if (ffmpeg) {
                EXPECT_TRUE(want == decodedBy("ffmpeg -v error -y -i picture.png -f rawvideo "
                                              "-pix_fmt rgb24 decoded.rgb"))
                    << "ffmpeg, " << c.name << ", filter " << filterName(filter);
            }
        }
}

TEST_F(FramePngWriterTest, EverySpeedGivesThePicturesOwnPixels) {
    const RgbImage frame = frameLike(640, 480);
    for (PngSpeed speed : {PngSpeed::Compact, PngSpeed::Fast, PngSpeed::FastRowsRepeat}) {
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(encodePng(frame, speed, bytes));
        std::string error;
        ASSERT_TRUE(writeWholeFile(path("f.png"), bytes.data(), bytes.size(), error)) << error;
        RgbImage back;
        ASSERT_TRUE(readPng(path("f.png"), back, error, 1u << 20)) << error;
        EXPECT_TRUE(frame.rgb == back.rgb) << static_cast<int>(speed);
    }
}

// Display memory straight to the file: the same bytes as through the RGB
// picture, for every 5:6:5 value and at sizes whose rows end on each
// pixel's last byte.
TEST(FramePngWriter, DisplayMemoryGivesTheFileOfItsRgbPicture) {
    std::vector<std::uint16_t> every(65536 + 7);
    for (std::size_t v = 0; v < every.size(); ++v) every[v] = static_cast<std::uint16_t>(v * 40503);
    for (const auto& [width, height] :
         {std::pair{320, 200}, std::pair{1, 9}, std::pair{257, 255}}) {
        std::vector<std::uint8_t> direct, throughRgb;
        ASSERT_TRUE(pngFileOf565(every.data(), width, height, direct));
        ASSERT_TRUE(
            pngFileOf(rgbFrom565(every.data(), width, height), PngRowFilter::None, throughRgb));
        EXPECT_TRUE(direct == throughRgb) << width << " x " << height;
    }
    std::vector<std::uint8_t> bytes{1};
    EXPECT_FALSE(pngFileOf565(every.data(), 0, 3, bytes));
    EXPECT_TRUE(bytes.empty());
}

TEST(FramePngWriter, RefusesAPictureWithNoPixelsOrTheWrongNumberOfBytes) {
    RgbImage wrong = noise(4, 4, 5);
    wrong.rgb.pop_back();
    for (const RgbImage& image : {RgbImage{}, RgbImage{0, 5, {}}, RgbImage{-3, -3, {}}, wrong}) {
        std::vector<std::uint8_t> bytes{1, 2, 3};
        EXPECT_FALSE(pngFileOf(image, PngRowFilter::Up, bytes));
        EXPECT_TRUE(bytes.empty());
    }
}

// zlib's own inflater on what deflateWhole appended, which must be the
// whole stream and nothing more.
std::vector<std::uint8_t> inflated(const std::vector<std::uint8_t>& stream, std::size_t from,
                                   std::size_t size) {
    std::vector<std::uint8_t> out(size + 1);
    z_stream z{};
    EXPECT_EQ(Z_OK, inflateInit(&z));
    z.next_in = const_cast<std::uint8_t*>(stream.data() + from);
    z.avail_in = static_cast<uInt>(stream.size() - from);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(Z_STREAM_END, inflate(&z, Z_FINISH));
    EXPECT_EQ(0u, z.avail_in) << "nothing after the stream";
    out.resize(z.total_out);
    inflateEnd(&z);
    return out;
}

TEST(DeflateWhole, ZlibInflatesWhatWasAppendedBackToTheSameBytes) {
    const RgbImage random = noise(1000, 1000, 6);
    struct Input {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Input inputs[] = {
        {"nothing", {}},
        {"one byte", {42}},
        {"64 KiB and one of noise", {random.rgb.begin(), random.rgb.begin() + 65537}},
        {"3 MB of noise", random.rgb},
        {"5 MB of zeros", std::vector<std::uint8_t>(5'000'000, 0)},
    };
    for (const Input& input : inputs) {
        std::vector<std::uint8_t> stream = {7, 7, 7};
        ASSERT_TRUE(deflateWhole(input.bytes.data(), input.bytes.size(), stream)) << input.name;
        EXPECT_EQ(std::vector<std::uint8_t>(3, 7),
                  std::vector<std::uint8_t>(stream.begin(), stream.begin() + 3))
            << input.name << ": what was there is kept";
        EXPECT_LE(stream.size() - 3, deflateWholeBound(input.bytes.size())) << input.name;
        EXPECT_TRUE(input.bytes == inflated(stream, 3, input.bytes.size())) << input.name;
    }
}

}  // namespace
