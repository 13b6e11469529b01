// The archive tool's walk of an index and an archive, as list, verify and
// extract make it. The input is a 16-bit length, that many bytes of
// index.dat, the rest gfx.pak.
//
// Besides staying inside its bytes, the walk keeps two promises checked
// here: every entry it calls readable has its header and pixel block inside
// the archive (extract reads them), and an archive verify finds no problem
// in is one the presentation reads whole: each of its thirteen pictures
// loads, and the full-frame one is a whole frame.
#include <cstdio>
#include <filesystem>
#include <string>

#include "assets/pak.h"
#include "assets/pak_inspect.h"
#include "assets/picture_names.h"
#include "fuzz_entries.h"
#include "fuzz_input.h"
#include "media/png_io.h"
#include "scratch_folder.h"
#include "sequence/draw.h"

namespace {

// What extract does with an entry, short of writing the files: the name
// checked (one it takes stays a file inside the folder), then for a readable
// entry the stored pixels as the demo shows them and as RGB for the PNG.
void extractEntry(const InspectedEntry& e, const std::vector<std::uint8_t>& archive) {
    const std::string nameProblem = extractNameProblem(e.name);
    const std::string shown = printableName(e.name);
    fuzzRequire(shown.find('\0') == std::string::npos, "printableName left a NUL in a name");
    if (!nameProblem.empty()) return;
    const std::filesystem::path asFile(e.name);
    fuzzRequire(e.name.find('\0') == std::string::npos && !asFile.has_parent_path() &&
                    asFile.filename() == asFile && e.name != "." && e.name != "..",
                "extract would take a name that is not a file inside its folder");
    if (!e.readable) return;
    fuzzRequire(e.width > 0 && e.height > 0 && e.offset + e.size <= archive.size() &&
                    18 + std::uint64_t{static_cast<std::uint32_t>(e.width)} *
                                static_cast<std::uint32_t>(e.height) * 2 <=
                        e.size,
                "inspectPak called an entry readable that lies outside the archive");
    const std::vector<std::uint8_t> bytes(archive.begin() + static_cast<long>(e.offset),
                                          archive.begin() + static_cast<long>(e.offset + e.size));
    std::vector<std::uint16_t> pixels(static_cast<std::size_t>(e.width) *
                                      static_cast<std::size_t>(e.height));
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint16_t>(bytes[18 + 2 * i] | bytes[19 + 2 * i] << 8);
    const RgbImage rgb =
        rgbFrom555(pixels.data(), static_cast<int>(e.width), static_cast<int>(e.height));
    fuzzRequire(rgb.rgb.size() == pixels.size() * 3, "rgbFrom555 gave the wrong size");
}

// What list prints of every entry.
void listEntries(const PakInspection& inspection) {
    for (const InspectedEntry& e : inspection.entries)
        fuzzRequire(listLine(e).back() == '\n', "a list line that does not end its line");
}

// verify found nothing wrong: the presentation must read every picture.
void requireDemoReadsAll(const FuzzFilePair& files) {
    const PakArchive pak = pakArchiveFromBytes(files.first, files.second);
    for (const PictureName& picture : kPictureNames) {
        Surface image;
        resetSurface(image);
        std::string reason;
        decodePakImage(pak, picture.fileName, image, reason);
        const bool read = picture.fullFrame ? holdsFrame(image) : image.pixels != nullptr;
        releaseSurface(image);
        if (!read) std::fprintf(stderr, "fuzz: %s\n", picture.fileName);
        fuzzRequire(read, "verify found no problem in an archive the presentation cannot read");
    }
}

}  // namespace

void fuzzPakWalk(const std::uint8_t* bytes, std::size_t byteCount) {
    FuzzInput in{bytes, byteCount};
    const FuzzFilePair files = takeFilePair(in);
    const PakInspection inspection = inspectPak(files.first, files.second);
    listEntries(inspection);
    for (const InspectedEntry& e : inspection.entries) extractEntry(e, files.second);
    if (inspection.problems.empty()) requireDemoReadsAll(files);
}
