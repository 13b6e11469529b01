// page_text.h - text the program hands the web page as the answer of a call
// (a C string the page reads at once).
#pragma once

#include <string>

// `text`, kept until the next such call: the page copies it before it calls
// again. One buffer for every call, since the page makes one at a time.
inline const char* handOutToPage(std::string text) {
    static std::string held;
    held = std::move(text);
    return held.c_str();
}
