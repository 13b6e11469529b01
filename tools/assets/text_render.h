// text_render.h - one line of text set in a TrueType font, as coverage.
#pragma once

#include <string>
#include <vector>

struct TextMask {
    int width = 0;
    int height = 0;
    std::vector<float> coverage;  // 0..1, width * height
};

// Sets `text` with its kerning at an em `emWidth` pixels wide and `emHeight`
// pixels tall (unequal for pixels that are not square); false with `error`
// set if the font cannot be read.
bool renderText(const std::string& fontPath, const std::string& text, int emWidth, int emHeight,
                TextMask& mask, std::string& error);
