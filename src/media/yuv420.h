// yuv420.h - 8-bit RGB to BT.709 limited-range Y'CbCr 4:2:0, the form a
// video encoder takes (planar: every Y, then Cb, then Cr).
//
// Each channel is weighed with the BT.709 coefficients (Kr 0.2126, Kb
// 0.0722) in 16-bit fixed point, luma scaled to 16..235 and chroma to
// 16..240 around 128, rounded to nearest once. Chroma is that of the mean
// of each 2 x 2 block's RGB: sited at the block's centre. The weights of
// each chroma row sum to zero, so grey has chroma 128 exactly, and black
// and white are 16 and 235.
#pragma once

#include <cstdint>
#include <vector>

#include "media/png_io.h"

// `image`'s width and height must be even; `planes` gets width * height *
// 3 / 2 bytes.
void yuv420From(const RgbImage& image, std::vector<std::uint8_t>& planes);
