// pictures.h - the presentation's pictures, drawn procedurally.
#pragma once

#include <string>

#include "assets/canvas.h"
#include "assets/text_render.h"

Canvas drawTolvik();  // 128 x 128: a radiant emblem, for the intro and the closing
Canvas drawVelkor();  // 128 x 56: a ringed planet, for the main scene and the closing
Canvas drawJ1();      // 96 x 96: a chequered ball
Canvas drawJ2();      // 96 x 96: a glowing torus
Canvas drawJ3();      // 96 x 96: a crystal
Canvas drawCmap2();   // 320 x 200: a dark plasma, added to the scene every frame
// A scroller line: the text's coverage in a bright vertical gradient on black.
Canvas drawTextLine(const TextMask& mask, int palette);
