/*
 * Lays out the warning's lines with a font and writes the resulting picture as C++ source text.
 * The lines are set again at ever smaller sizes until both width and height fit inside the
 * margins. The masks of the size that fits are then copied, centred, into one frame of coverage
 * values, while a second string marks the heading's rows. Both are finally printed as string
 * literals, and the caller gets the text or an error.
 */
#include "assets/notice.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "assets/text_render.h"
#include "common/pixel_aspect.h"
#include "graphics/frame_geometry.h"
#include "sequence/calm_notice.h"

namespace {

struct NoticeLine {
    const char* text;  // empty: a gap
    bool heading;
};

const std::string kWaitSeconds = std::to_string(kCalmNoticeWaitMs / 1000);

std::vector<NoticeLine> noticeLines() {
    // Static, because the returned lines keep only a pointer into this string and are used after
    // the function returns.
    static const std::string waitLine = "No key: as made, in " + kWaitSeconds + " seconds.";
    return {
        {"Warning: flashing light", true},
        {"", false},
        {"This presentation flashes fast", false},
        {"and brightly. It may not be safe", false},
        {"for people with photosensitive", false},
        {"epilepsy.", false},
        {"", false},
        {"Press C for the calm variant,", false},
        {"without the flashing.", false},
        {"Any other key: as it was made.", false},
        {waitLine.c_str(), false},
        {"", false},
        {"The choice is kept for next time.", false},
    };
}

constexpr int kMarginX = 12;
constexpr int kMarginY = 6;
constexpr int kGapRows = 5;

// Every line set, the heading's at `headingSize` and the others at
// `textSize` (em widths in pixels); false with `error` set when a line
// cannot be set or is too wide.
bool setLines(const std::string& font, const std::vector<NoticeLine>& lines, int headingSize,
              int textSize, std::vector<TextMask>& masks, std::string& error) {
    // Clears what an earlier size left behind; a gap's mask stays empty.
    masks.assign(lines.size(), TextMask{});
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].text[0] == '\0') continue;
        const int size = lines[i].heading ? headingSize : textSize;
        // Rows are taller than columns are wide, so fewer of them make the same height: at an
        // aspect of 1.2, size 12 gives 10 rows.
        const int height = static_cast<int>(std::lround(size / kPixelAspect));
        if (!renderText(font, lines[i].text, size, height, masks[i], error)) return false;
        if (masks[i].width > kFrameWidth - 2 * kMarginX) {
            // makeNoticeSource compares this exact text to tell a line that needs a smaller size
            // from a failure that no size would cure.
            error = "too wide";
            return false;
        }
    }
    return true;
}

// Needs the masks setLines made for these same lines; the result serves both the fit test and the
// centring.
int heightOf(const std::vector<NoticeLine>& lines, const std::vector<TextMask>& masks) {
    int total = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
        total += lines[i].text[0] == '\0' ? kGapRows : masks[i].height;
    return total;
}

char levelChar(float coverage) {
    const int level = static_cast<int>(std::lround(std::min(1.0f, coverage) * 15));
    // One hex digit per pixel, with a space for level 0: coverage 0.5 gives 7.5, rounded to '8'.
    return level == 0 ? ' ' : "0123456789abcdef"[level];
}

}  // namespace

bool makeNoticeSource(const std::string& fontPath, std::string& source, std::string& error) {
    const std::vector<NoticeLine> lines = noticeLines();
    // The largest text that fits, the heading a third larger.
    std::vector<TextMask> masks;
    int textSize = 16;
    for (;; --textSize) {
        if (textSize < 8) {
            error = "the notice's lines do not fit";
            return false;
        }
        std::string why;
        if (setLines(fontPath, lines, textSize * 4 / 3, textSize, masks, why) &&
            heightOf(lines, masks) <= kFrameHeight - 2 * kMarginY)
            break;
        // Text that is too wide or too tall goes on to the next size down; other errors end the
        // search at once.
        if (why != "too wide" && !why.empty()) {
            error = why;
            return false;
        }
    }
    const int total = heightOf(lines, masks);
    std::vector<float> picture(kFramePixels, 0.0f);
    std::string ink(kFrameHeight, '0');
    // The fit test leaves at least kMarginY rows above and below, and setLines kMarginX columns at
    // each side, so the copying below stays inside the picture.
    int top = (kFrameHeight - total) / 2;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].text[0] == '\0') {
            top += kGapRows;
            continue;
        }
        const TextMask& m = masks[i];
        const int left = (kFrameWidth - m.width) / 2;
        for (int y = 0; y < m.height; ++y) {
            // Marks the full height of the heading's mask, blank rows included; gaps and other
            // lines stay '0'.
            if (lines[i].heading) ink[static_cast<std::size_t>(top + y)] = '1';
            for (int x = 0; x < m.width; ++x)
                picture[static_cast<std::size_t>((top + y) * kFrameWidth + left + x)] =
                    m.coverage[static_cast<std::size_t>(y * m.width + x)];
        }
        top += m.height;
    }

    source =
        "// The notice's picture (sequence/calm_notice.h), made by vornitch-assets --notice.\n"
        "#include \"sequence/calm_notice.h\"\n\n"
        "const char* const kCalmNoticeRows[200] = {\n";
    for (int y = 0; y < kFrameHeight; ++y) {
        std::string row;
        for (int x = 0; x < kFrameWidth; ++x)
            row += levelChar(picture[static_cast<std::size_t>(y * kFrameWidth + x)]);
        // A row holds only spaces and hex digits, so nothing in it needs escaping.
        source += "    \"" + row + "\",\n";
    }
    source += "};\n\nconst char* const kCalmNoticeInk =\n";
    // Adjacent literals join into one string when compiled, so 200 rows become five pieces of 40
    // characters.
    for (int y = 0; y < kFrameHeight; y += 40)
        source += "    \"" + ink.substr(static_cast<std::size_t>(y), 40) + "\"\n";
    source += "    ;\n";
    return true;
}
