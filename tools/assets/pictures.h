// pictures.h - the presentation's pictures, drawn procedurally.
#pragma once

#include <string>

#include "assets/canvas.h"
#include "assets/text_render.h"
#include "common/ico_writer.h"

// Each is drawn for pixels 1.2 times as tall as wide: round on screen.
Canvas drawTolvik();  // 112 x 112: a dim red sun, for the intro and the closing
Canvas drawVelkor();  // 128 x 47: a ringed planet, for the main scene and the closing
Canvas drawJ1();      // 96 x 80: a chequered ball
Canvas drawJ2();      // 96 x 80: a glowing torus
Canvas drawJ3();      // 96 x 80: a crystal
// 320 x 200: a dark plasma in the lowest levels, added to the scene every
// frame; to be stored undithered.
Canvas drawCmap2();
// A scroller line: the text's coverage in a bright vertical gradient on black.
Canvas drawTextLine(const TextMask& mask, int palette);

// The exception, for square pixels: `side` x `side`, the intro's sun filling
// the picture, round, on nothing (transparent where it gives no light); the
// Windows program's icon.
RgbaImage drawIcon(int side);
