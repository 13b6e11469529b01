// picture_names.h - the pictures the presentation reads from the archive,
// and which of them must be a whole 320 x 200 frame.
//
// The presentation keeps the same list in assets/picture_names.h (with the
// frame's size in graphics/frame_geometry.h); once both are in the tree
// this file gives way to them, with the same names.
#pragma once

#include <cstddef>
#include <cstdint>

struct PictureName {
    const char* fileName;
    bool fullFrame;
};

constexpr std::size_t kPictureCount = 13;

constexpr PictureName kPictureNames[kPictureCount] = {
    {"j1.tga", false},     {"j2.tga", false},     {"j3.tga", false},     {"cmap2.tga", true},
    {"velkor.tga", false}, {"tolvik.tga", false}, {"write1.tga", false}, {"write2.tga", false},
    {"write3.tga", false}, {"write4.tga", false}, {"write5.tga", false}, {"write6.tga", false},
    {"write7.tga", false},
};

constexpr std::int32_t kFrameWidth = 320;
constexpr std::int32_t kFrameHeight = 200;
