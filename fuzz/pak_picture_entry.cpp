// The archive reader and the sequence's draws. The input is
//     byte 0        which picture (its index in kPictureNames, modulo 13)
//     bytes 1..4    x and y, little-endian signed 16-bit, where it is drawn
//     byte 5        the wave's amplitude (signed)
//     bytes 6..7    the wave's phase
//     byte 8        the fade's weight (modulo 129)
//     then          a 16-bit length, that many bytes of index.dat, the rest gfx.pak
// The picture is decoded by name from the two files' bytes, as the
// presentation decodes it, held to the full-frame rule where the presentation holds it to it, and
// drawn with every draw the sequence makes of a picture: opaque and additive
// into a frame, the wave copy (on the picture as read, whatever its size, and
// in the fade on the whole frame), the blend.
#include <cstring>
#include <string>

#include "assets/pak.h"
#include "assets/picture_names.h"
#include "fuzz_entries.h"
#include "fuzz_input.h"
#include "graphics/effects.h"
#include "graphics/frame_geometry.h"
#include "scratch_folder.h"
#include "sequence/draw.h"

namespace {

struct Frames {
    Surface scene{};
    Surface screen{};
};

// The sequence's two frames, made once: what is in them does not matter.
Frames& frames() {
    static Frames f = [] {
        Frames made;
        createSurface(made.scene, kFrameBytes, 16, kFrameWidth, kFrameHeight);
        createSurface(made.screen, kFrameBytes, 16, kFrameWidth, kFrameHeight);
        clearSurface(made.scene);
        clearSurface(made.screen);
        return made;
    }();
    return f;
}

// What decodePakImage promises of the Surface it fills or leaves empty.
void requireWellFormed(const Surface& s) {
    if (s.pixels == nullptr) {
        fuzzRequire(s.byteSize == 0 && s.width == 0 && s.height == 0,
                    "decodePakImage left a Surface without pixels but with a size");
        return;
    }
    fuzzRequire(
        s.bitsPerPixel == 16 && s.width > 0 && s.height > 0 &&
            std::uint64_t{s.byteSize} == std::uint64_t{static_cast<std::uint32_t>(s.width)} *
                                             static_cast<std::uint32_t>(s.height) * 2u,
        "decodePakImage filled a Surface whose size does not match its pixels");
}

// A second Surface of the same size and pixels, as a second read would give.
void copySurface(const Surface& from, Surface& to) {
    resetSurface(to);
    if (from.pixels == nullptr) return;
    createSurface(to, from.byteSize, from.bitsPerPixel, from.width, from.height);
    if (to.pixels != nullptr) std::memcpy(to.pixels, from.pixels, from.byteSize);
}

}  // namespace

void fuzzPakPicture(const std::uint8_t* bytes, std::size_t byteCount) {
    Frames& f = frames();
    FuzzInput in{bytes, byteCount};
    const PictureName& picture = kPictureNames[takeByte(in) % kPictureCount];
    const auto x = static_cast<std::int16_t>(takeWord(in));
    const auto y = static_cast<std::int16_t>(takeWord(in));
    const auto amplitude = static_cast<std::int8_t>(takeByte(in));
    const std::uint16_t phase = takeWord(in);
    const std::int32_t weight = takeByte(in) % 129;
    const FuzzFilePair files = takeFilePair(in);
    const PakArchive pak = pakArchiveFromBytes(files.first, files.second);

    Surface image;
    resetSurface(image);
    std::string reason;
    decodePakImage(pak, picture.fileName, image, reason);
    requireWellFormed(image);

    // The wave copy never reads outside its source, whatever the source's size.
    Surface wave;
    copySurface(image, wave);
    drawWave(image, wave, amplitude, phase);

    // Where the sequence needs a whole frame, any other size counts as not
    // read, for both Surfaces it reads the picture into.
    if (picture.fullFrame && !holdsFrame(image)) {
        releaseSurface(image);
        releaseSurface(wave);
    }

    drawOpaque(image, f.scene, x, y);
    drawAdditive(image, f.scene, x, y);
    if (picture.fullFrame) {
        // The main scene's wave and the closing fade, drawn from the picture.
        drawWave(image, wave, amplitude, phase);
        drawAdditive(wave, f.scene, x, y);
        drawOpaque(f.scene, image, 0, 0);
        drawWave(image, wave, amplitude, phase);
        drawBlended(wave, weight, f.screen, 128);
    }
    releaseSurface(wave);
    releaseSurface(image);
}
