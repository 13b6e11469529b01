// pak.h - reading one image out of the graphics archive.
//
// Usage:
//     Surface image;
//     resetSurface(image);
//     loadPakImage(image, "gfx.pak", "j1.tga");
//     if (image.pixels == nullptr) { /* not loaded; a line went to stderr */ }
//
// The entry is looked up by name in "index.dat" (current directory), located
// in the archive at the sum of the sizes before it, and read as an 18-byte TGA
// header followed by width x height 16-bit 5:5:5 pixels, converted in place to
// Pixel565. The first stored row becomes the top row.
#pragma once

#include <string>

#include "graphics/surface.h"

// Fills the empty `surface` with the image `imageName` (only its first twelve
// characters count) from the archive `archiveName`. A Surface that already
// has pixels or a non-zero byteSize is left alone and no file is opened.
// On any failure (a file missing, no such entry, a short header or pixel
// block, a width or height of 0 or less) the Surface stays empty, nothing
// stays allocated, and one line on standard error names the archive, the
// image and the reason. The index is read no further than an index of the
// archive can need (pakIndexBytesNeeded), so an endless one is harmless.
void loadPakImage(Surface& surface, const char* archiveName, const char* imageName);

// The same, leaving the reason of a failure in `reason` (without the archive
// and image names; empty when the image was loaded) instead of printing it,
// for a caller that reports several failures together.
void loadPakImage(Surface& surface, const char* archiveName, const char* imageName,
                  std::string& reason);
