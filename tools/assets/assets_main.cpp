// vornitch-assets: makes the presentation's own data files - the song
// rirare.xm and the picture archive index.dat + gfx.pak - from nothing but
// code and a TrueType font; and the Windows program's icon.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/notice.h"
#include "assets/picture_names.h"
#include "assets/pictures.h"
#include "assets/song.h"
#include "assets/text_render.h"
#include "common/ico_writer.h"
#include "common/pak_writer.h"
#include "common/pixel_aspect.h"
#include "media/png_io.h"
#include "platform/console.h"
#include "platform/utf8_arguments.h"
#include "platform/utf8_path.h"

namespace {

constexpr const char* kProgram = "vornitch-assets";

const char* const kUsage =
    "usage: vornitch-assets --font FONT.ttf --out DIR [--png DIR] [--icon FILE.ico]\n"
    "                       [--notice FILE.cpp]\n"
    "Writes DIR/rirare.xm, DIR/index.dat and DIR/gfx.pak; with --png, every picture\n"
    "also as a PNG file for looking at; with --icon, the icon of vornitch.exe; with\n"
    "--notice, the source file of the live program's notice about flashing.\n";

// The sizes Windows shows a program's icon at, each drawn at its own size:
// lists, the taskbar, the desktop and the largest views of Explorer (16, 32,
// 48, 256), and what those take at 125 % to 200 % display scaling (20, 24,
// 40, 64), which would otherwise be scaled from the others and blur.
const int kIconSides[] = {16, 20, 24, 32, 40, 48, 64, 256};

struct ScrollerText {
    const char* text;
    int widthLimit;  // what the scroller's spacing leaves for the line
};

const ScrollerText kLines[7] = {
    {"VORNITCH", 240},
    {"a four hour production", 340},
    {"code, gfx, idea: krovan/glimmerfen", 340},
    {"music, gfx, idea: orvashe/plenk", 340},
    {"7 june 1999, 6:15 in the morning", 390},
    {"very weird. greetings to all!", 340},
    {"enjoy? :)", 240},
};

bool textLine(const std::string& font, const ScrollerText& line, TextMask& mask,
              std::string& error) {
    for (int size = 30; size >= 10; --size) {
        // The letters' height in pixels is their width over the pixel aspect.
        const int height = static_cast<int>(std::lround(size / kPixelAspect));
        if (!renderText(font, line.text, size, height, mask, error)) return false;
        if (mask.width <= line.widthLimit && mask.height <= 40) return true;
    }
    error = std::string("the line \"") + line.text + "\" does not fit";
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    useUtf8Arguments(argc, argv);
    std::string font, out, png, icon, notice;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if ((arg == "--font" || arg == "--out" || arg == "--png" || arg == "--icon" ||
             arg == "--notice") &&
            i + 1 < argc) {
            (arg == "--font"   ? font
             : arg == "--out"  ? out
             : arg == "--png"  ? png
             : arg == "--icon" ? icon
                               : notice) = argv[++i];
        } else {
            sayLine(kProgram, "unexpected argument " + arg);
            writeText(stderr, kUsage);
            return 2;
        }
    }
    if (font.empty() || out.empty()) {
        sayLine(kProgram, "--font and --out are needed");
        writeText(stderr, kUsage);
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(pathFromUtf8(out), ec);
    if (!png.empty()) std::filesystem::create_directories(pathFromUtf8(png), ec);

    struct DrawnPicture {
        const char* name;
        Canvas canvas;
        Dither dither = Dither::ordered;
    };
    auto named = [](Picture picture) { return pictureName(picture).fileName; };
    std::vector<DrawnPicture> pictures = {
        {named(Picture::J1), drawJ1()},         {named(Picture::J2), drawJ2()},
        {named(Picture::J3), drawJ3()},         {named(Picture::Cmap2), drawCmap2(), Dither::none},
        {named(Picture::Velkor), drawVelkor()}, {named(Picture::Tolvik), drawTolvik()},
    };
    std::string error;
    for (int i = 0; i < 7; ++i) {
        TextMask mask;
        if (!textLine(font, kLines[i], mask, error)) {
            sayLine(kProgram, error);
            return 1;
        }
        const auto write = static_cast<Picture>(static_cast<int>(Picture::Write1) + i);
        pictures.push_back({named(write), drawTextLine(mask, i)});
    }

    std::vector<PakBuildEntry> entries;
    for (const DrawnPicture& p : pictures) {
        const std::vector<std::uint16_t> pixels = to555(p.canvas, p.dither);
        entries.push_back({p.name, makeTga(p.canvas.width, p.canvas.height, pixels)});
        if (!png.empty()) {
            std::string stem = p.name;
            stem = stem.substr(0, stem.size() - 4);
            if (!writePng(utf8FromPath(pathFromUtf8(png) / (stem + ".png")),
                          rgbFrom555(pixels.data(), p.canvas.width, p.canvas.height), error)) {
                sayLine(kProgram, error);
                return 1;
            }
        }
    }
    std::vector<std::uint8_t> index, archive, iconFile, noticeFile;
    const std::vector<std::uint8_t> song = writeXm(composeSong());
    const std::filesystem::path folder = pathFromUtf8(out);
    std::vector<OutputFile> files = {{utf8FromPath(folder / "index.dat"), &index},
                                     {utf8FromPath(folder / "gfx.pak"), &archive},
                                     {utf8FromPath(folder / "rirare.xm"), &song}};
    if (!icon.empty()) {
        std::vector<RgbaImage> sides;
        for (int side : kIconSides) sides.push_back(drawIcon(side));
        if (!encodeIco(sides, iconFile, error)) {
            sayLine(kProgram, error);
            return 1;
        }
        files.push_back({icon, &iconFile});
    }
    if (!notice.empty()) {
        std::string source;
        if (!makeNoticeSource(font, source, error)) {
            sayLine(kProgram, error);
            return 1;
        }
        noticeFile.assign(source.begin(), source.end());
        files.push_back({notice, &noticeFile});
    }
    // All complete before any replaces what a build made before.
    if (!buildPak(entries, index, archive, error) || !writeFilesTogether(files, error)) {
        sayLine(kProgram, error);
        return 1;
    }
    return 0;
}
