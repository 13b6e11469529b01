// xwd_screenshot.h - what a private X server's screen shows, through xwd
// (Debian package x11-apps), for the tests that start the real program.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

// The bytes of the root window's picture (xwd's pixel data); empty when xwd
// gives none.
// `folder` holds runTool's files.
inline std::vector<std::uint8_t> screenshot(const std::filesystem::path& folder) {
    const ToolResult r = runTool("xwd -root -silent", folder);
    const std::string& x = r.out;
    if (r.status != 0 || x.size() < 100) return {};
    auto be32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(
            static_cast<unsigned char>(x[at]) << 24 | static_cast<unsigned char>(x[at + 1]) << 16 |
            static_cast<unsigned char>(x[at + 2]) << 8 | static_cast<unsigned char>(x[at + 3]));
    };
    const std::size_t start = be32(0) + static_cast<std::size_t>(be32(19 * 4)) * 12;
    if (start >= x.size()) return {};
    return std::vector<std::uint8_t>(x.begin() + static_cast<long>(start), x.end());
}

// How many bytes of a picture are brighter than 16 of 255: a black screen
// has none.
inline std::size_t litBytes(const std::vector<std::uint8_t>& pixels) {
    std::size_t lit = 0;
    for (std::uint8_t b : pixels) lit += b > 16 ? 1 : 0;
    return lit;
}

// What waitForScreen saw: whether a picture showed what was waited for, and
// the last picture taken.
struct ScreenSeen {
    bool shown = false;
    std::vector<std::uint8_t> picture;
};

// Takes pictures of the screen (as screenshot does) until `shows` says yes
// of one or `within` has passed. `shows` gets each picture in turn.
template <typename Shows>
ScreenSeen waitForScreen(const std::filesystem::path& folder, std::chrono::milliseconds within,
                         Shows shows) {
    const auto until = std::chrono::steady_clock::now() + within;
    for (;;) {
        ScreenSeen seen;
        seen.picture = screenshot(folder);
        seen.shown = shows(seen.picture);
        if (seen.shown || std::chrono::steady_clock::now() >= until) return seen;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
