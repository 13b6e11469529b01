/*
 * Draws one line of text with FreeType into a coverage mask. The same layout loop runs twice: the
 * first pass only moves the pen, to size and clear the mask, and the second blends each glyph's
 * bitmap into it. Whatever moves the pen must therefore act alike in both passes, or the drawing
 * no longer fits the measured size. The text is read byte by byte, each byte being one character
 * code.
 */
#include "assets/text_render.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

bool renderText(const std::string& fontPath, const std::string& text, int emWidth, int emHeight,
                TextMask& mask, std::string& error) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        error = "FreeType did not start";
        return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, fontPath.c_str(), 0, &face) != 0) {
        FT_Done_FreeType(library);
        error = "cannot read the font " + fontPath;
        return false;
    }
    FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(emWidth), static_cast<FT_UInt>(emHeight));
    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    // Metrics are in 1/64 pixel and the descender is negative below the baseline: -200 >> 6 is -4,
    // giving 4 rows.
    const int descender = static_cast<int>(-(face->size->metrics.descender >> 6));
    const int margin = 2;

    // First pass measures, second draws.
    for (int pass = 0; pass < 2; ++pass) {
        int penX = margin;
        FT_UInt previous = 0;
        for (const char character : text) {
            const FT_UInt glyph = FT_Get_Char_Index(face, static_cast<unsigned char>(character));
            if (previous != 0 && glyph != 0 && FT_HAS_KERNING(face)) {
                FT_Vector kern;
                FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &kern);
                penX += static_cast<int>(kern.x >> 6);
            }
            // A glyph that fails to load is left out in both passes, and kerning then pairs the
            // next one with the last that loaded.
            if (FT_Load_Glyph(face, glyph, FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot slot = face->glyph;
            if (pass == 1) {
                const FT_Bitmap& bitmap = slot->bitmap;
                for (unsigned row = 0; row < bitmap.rows; ++row)
                    for (unsigned col = 0; col < bitmap.width; ++col) {
                        const int x = penX + slot->bitmap_left + static_cast<int>(col);
                        const int y = margin + ascender - slot->bitmap_top + static_cast<int>(row);
                        // The width comes from pen advances, not from ink, so ink reaching past
                        // the margin is cut here.
                        if (x < 0 || y < 0 || x >= mask.width || y >= mask.height) continue;
                        float& c = mask.coverage[static_cast<std::size_t>(y * mask.width + x)];
                        // Neighbouring bitmaps can overlap; keeping the larger coverage stops one
                        // glyph's empty pixels from erasing another's ink.
                        c = std::max(
                            c, bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + col] /
                                   255.0f);
                    }
            }
            penX += static_cast<int>(slot->advance.x >> 6);
            previous = glyph;
        }
        if (pass == 0) {
            mask.width = penX + margin;
            mask.height = ascender + descender + 2 * margin;
            mask.coverage.assign(static_cast<std::size_t>(mask.width * mask.height), 0.0f);
        }
    }
    // The face goes first, because closing the library also destroys the faces it still holds.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return true;
}
