/*
 * Turns the kit's error table into rows that are checked while compiling and searched in order
 * when a text is wanted.
 */
#include "soundkit/kit_error.h"

namespace {

struct KitErrorRow {
    int code;
    const char* text;
};

#define VORNITCH_KIT_ERROR_ROW(name, value, text) {value, text},
constexpr KitErrorRow kRows[] = {VORNITCH_KIT_ERRORS(VORNITCH_KIT_ERROR_ROW)};
#undef VORNITCH_KIT_ERROR_ROW

// Each code is negative, has a text and is no other row's.
constexpr bool rowsAreDistinct() {
    for (const KitErrorRow& row : kRows) {
        if (row.code >= 0 || row.text[0] == '\0') return false;
        int same = 0;
        // The row meets itself here too, so a code of its own counts exactly 1.
        for (const KitErrorRow& other : kRows) same += other.code == row.code ? 1 : 0;
        if (same != 1) return false;
    }
    return true;
}
static_assert(rowsAreDistinct(), "every kit error needs a negative code of its own and a text");

}  // namespace

const char* kitErrorText(int code) {
    for (const KitErrorRow& row : kRows)
        if (row.code == code) return row.text;
    // kKitOk ends up here as well, since no row may hold 0.
    return "";
}
