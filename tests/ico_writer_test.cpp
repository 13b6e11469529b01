// The icon of vornitch.exe: what the ICO writer makes, read back the way
// Windows reads it, and the icon the build makes with the default data.
#include "common/ico_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "build_paths.h"
#include "test_support.h"

namespace {

struct IcoPicture {
    int width = 0, height = 0;  // from the directory entry
    std::vector<std::uint8_t> rgba;
};

unsigned le16(const Bytes& b, std::size_t at) {
    return b[at] | unsigned{b[at + 1]} << 8;
}
std::uint32_t le32(const Bytes& b, std::size_t at) {
    return le16(b, at) | std::uint32_t{le16(b, at + 2)} << 16;
}
std::uint32_t be32(const Bytes& b, std::size_t at) {
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
           std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// Reads an ICO of PNG pictures as Windows does, checking as it goes: the
// header, each directory entry (32 bits per pixel, one plane, no palette),
// the pictures laid end to end after the directory up to the end of the
// file, each an 8-bit RGBA PNG of the entry's size.
::testing::AssertionResult readIco(const Bytes& ico, std::vector<IcoPicture>& pictures) {
    pictures.clear();
    if (ico.size() < 6) return ::testing::AssertionFailure() << "no header";
    if (le16(ico, 0) != 0 || le16(ico, 2) != 1)
        return ::testing::AssertionFailure() << "not an icon's header";
    const std::size_t count = le16(ico, 4);
    std::size_t next = 6 + 16 * count;
    if (count == 0 || ico.size() < next)
        return ::testing::AssertionFailure() << count << " entries";
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t e = 6 + 16 * i;
        IcoPicture p;
        p.width = ico[e] == 0 ? 256 : ico[e];
        p.height = ico[e + 1] == 0 ? 256 : ico[e + 1];
        if (ico[e + 2] != 0 || ico[e + 3] != 0 || le16(ico, e + 4) != 1 || le16(ico, e + 6) != 32)
            return ::testing::AssertionFailure() << "entry " << i << ": palette, planes or depth";
        const std::uint32_t size = le32(ico, e + 8), offset = le32(ico, e + 12);
        if (offset != next || ico.size() - offset < size)
            return ::testing::AssertionFailure()
                   << "entry " << i << ": " << size << " bytes at " << offset << ", expected at "
                   << next << " in " << ico.size();
        next += size;
        const Bytes png(ico.begin() + offset, ico.begin() + offset + size);
        // Windows takes only 32-bit RGBA PNGs here: the header's colour type 6, depth 8.
        if (png.size() < 33 || png[24] != 8 || png[25] != PNG_COLOR_TYPE_RGB_ALPHA)
            return ::testing::AssertionFailure() << "entry " << i << ": not an 8-bit RGBA PNG";
        if (be32(png, 16) != static_cast<std::uint32_t>(p.width) ||
            be32(png, 20) != static_cast<std::uint32_t>(p.height))
            return ::testing::AssertionFailure() << "entry " << i << ": the PNG's header says "
                                                 << be32(png, 16) << " x " << be32(png, 20);
        png_image reader{};
        reader.version = PNG_IMAGE_VERSION;
        if (png_image_begin_read_from_memory(&reader, png.data(), png.size()) == 0)
            return ::testing::AssertionFailure() << "entry " << i << ": " << reader.message;
        reader.format = PNG_FORMAT_RGBA;
        p.rgba.assign(PNG_IMAGE_SIZE(reader), 0);
        if (png_image_finish_read(&reader, nullptr, p.rgba.data(), 0, nullptr) == 0)
            return ::testing::AssertionFailure() << "entry " << i << ": " << reader.message;
        pictures.push_back(std::move(p));
    }
    if (next != ico.size())
        return ::testing::AssertionFailure() << ico.size() - next << " bytes after the pictures";
    return ::testing::AssertionSuccess();
}

// A picture whose every pixel tells where it is and which picture it is in,
// at every coverage from clear to opaque.
RgbaImage pattern(int width, int height, int which) {
    RgbaImage image{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c : {x, y, which * 40 + (x ^ y) % 7, (x * 7 + y * 3) % 256})
                image.rgba.push_back(static_cast<std::uint8_t>(c));
    return image;
}

TEST(IcoWriter, EachPictureReadsBackWholeAtItsSize) {
    // The sizes Windows uses, 256 being the one the directory holds as 0,
    // and one not square, which tells width from height.
    const std::vector<std::pair<int, int>> sizes = {{16, 16},   {32, 32}, {48, 48},
                                                    {256, 256}, {40, 24}, {1, 256}};
    std::vector<RgbaImage> pictures;
    for (std::size_t i = 0; i < sizes.size(); ++i)
        pictures.push_back(pattern(sizes[i].first, sizes[i].second, static_cast<int>(i)));
    Bytes ico;
    std::string error;
    ASSERT_TRUE(encodeIco(pictures, ico, error)) << error;
    std::vector<IcoPicture> back;
    ASSERT_TRUE(readIco(ico, back));
    ASSERT_EQ(pictures.size(), back.size());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE("picture " + std::to_string(i));
        EXPECT_EQ(pictures[i].width, back[i].width);
        EXPECT_EQ(pictures[i].height, back[i].height);
        EXPECT_EQ(pictures[i].rgba, back[i].rgba) << "channels not as written";
    }
}

TEST(IcoWriter, RefusesWhatTheDirectoryCannotHold) {
    const struct {
        std::vector<RgbaImage> pictures;
        const char* error;
    } cases[] = {
        {{}, "an icon holds 1 to 65535 pictures, not 0"},
        {{pattern(16, 16, 0), pattern(257, 16, 1)},
         "the icon's picture 2 (257 x 16) is not 1 to 256 pixels a side"},
        {{pattern(16, 257, 0)}, "the icon's picture 1 (16 x 257) is not 1 to 256 pixels a side"},
        {{RgbaImage{0, 16, {}}}, "the icon's picture 1 (0 x 16) is not 1 to 256 pixels a side"},
        {{RgbaImage{2, 2, {1, 2, 3}}},
         "the icon's picture 1 (2 x 2) holds 3 bytes, not width x height x 4"},
    };
    for (const auto& c : cases) {
        Bytes ico = {1, 2, 3};
        std::string error;
        EXPECT_FALSE(encodeIco(c.pictures, ico, error));
        EXPECT_EQ(c.error, error);
        EXPECT_TRUE(ico.empty());
    }
}

// The sizes Windows shows, and those it takes at 125 % to 200 % display
// scaling (20, 24, 40, 64), which it would otherwise scale from the others.
TEST(WindowsIcon, HoldsTheSunRoundAndCentredAtEachSizeWindowsShows) {
    std::vector<IcoPicture> pictures;
    const std::string file = slurp(std::string(buildPaths::dataDir) + "/vornitch.ico");
    ASSERT_TRUE(readIco(Bytes(file.begin(), file.end()), pictures));
    const int sides[] = {16, 20, 24, 32, 40, 48, 64, 256};
    ASSERT_EQ(std::size(sides), pictures.size());
    for (std::size_t i = 0; i < std::size(sides); ++i) {
        EXPECT_EQ(sides[i], pictures[i].width);
        EXPECT_EQ(sides[i], pictures[i].height);
    }
    // The second moments of the sun and its rays (all brighter than the
    // glow around them) in the largest: as wide as tall on square pixels
    // (drawn for the presentation's tall pixels it would be a fifth
    // flatter), about the middle, and filling the picture (framed as the
    // intro's picture is, it would be half as wide).
    const IcoPicture& large = pictures.back();
    double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const std::uint8_t* p = &large.rgba[static_cast<std::size_t>(y * 256 + x) * 4];
            if ((p[0] + p[1] + p[2]) * p[3] < 30 * 255) continue;  // as seen over black
            n += 1;
            sx += x;
            sy += y;
            sxx += static_cast<double>(x) * x;
            syy += static_cast<double>(y) * y;
        }
    ASSERT_GT(n, 0);
    const double width = 4 * std::sqrt(sxx / n - sx * sx / n / n);
    const double height = 4 * std::sqrt(syy / n - sy * sy / n / n);
    EXPECT_NEAR(1.0, height / width, 0.02) << width << " x " << height;
    EXPECT_NEAR(127.5, sx / n, 1.0);
    EXPECT_NEAR(127.5, sy / n, 1.0);
    EXPECT_GT(width, 150.0);
}

// Over a light desktop as over a dark one: the corners (beyond the glow) let
// the background through and the middle hides it, at every size, the
// smallest included; the glow between fades out rather than ending in a
// dark square.
TEST(WindowsIcon, IsTransparentAroundTheSunAtEverySize) {
    std::vector<IcoPicture> pictures;
    const std::string file = slurp(std::string(buildPaths::dataDir) + "/vornitch.ico");
    ASSERT_TRUE(readIco(Bytes(file.begin(), file.end()), pictures));
    for (const IcoPicture& p : pictures) {
        SCOPED_TRACE(std::to_string(p.width) + " px");
        auto alpha = [&](int x, int y) {
            return p.rgba[static_cast<std::size_t>(y * p.width + x) * 4 + 3];
        };
        const int last = p.width - 1, middle = p.width / 2;
        for (const auto& [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}})
            EXPECT_EQ(0, alpha(x, y)) << "corner " << x << ", " << y;
        EXPECT_EQ(255, alpha(middle, middle)) << "the middle";
        std::size_t clear = 0;
        for (std::size_t i = 3; i < p.rgba.size(); i += 4) clear += p.rgba[i] == 0;
        EXPECT_GT(clear, p.rgba.size() / 4 / 10) << "clear pixels";
    }
}

}  // namespace
