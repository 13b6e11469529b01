// picture_names.h - the thirteen pictures the presentation reads from the
// archive, and which of them must be a whole 320 x 200 frame.
//
// Usage:
//     const PictureName& cmap2 = pictureName(Picture::Cmap2);
//     decodePakImage(pak, cmap2.fileName, surface, reason);
//     if (cmap2.fullFrame) { /* any other size counts as a failed load */ }
//
// cmap2.tga is the one full frame: the wave copy reads it with the frame's
// row stride and the closing fade blends it as a whole frame.
#pragma once

#include <cstddef>

enum class Picture {
    J1,
    J2,
    J3,
    Cmap2,
    Velkor,
    Tolvik,
    Write1,
    Write2,
    Write3,
    Write4,
    Write5,
    Write6,
    Write7,
};

struct PictureName {
    const char* fileName;
    bool fullFrame;
};

constexpr std::size_t kPictureCount = 13;

// In the order of the Picture values above.
constexpr PictureName kPictureNames[kPictureCount] = {
    {"j1.tga", false},     {"j2.tga", false},     {"j3.tga", false},     {"cmap2.tga", true},
    {"velkor.tga", false}, {"tolvik.tga", false}, {"write1.tga", false}, {"write2.tga", false},
    {"write3.tga", false}, {"write4.tga", false}, {"write5.tga", false}, {"write6.tga", false},
    {"write7.tga", false},
};

constexpr const PictureName& pictureName(Picture picture) {
    return kPictureNames[static_cast<std::size_t>(picture)];
}
