// The setup page's keys as the Windows console reports them: the same keys a
// terminal gives, and nothing for a modifier pressed alone.
#include "soundkit/setup_console_windows.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

struct ConsoleKey {
    std::uint16_t virtualKey;
    char16_t character;
    std::optional<SetupKey> key;
};

TEST(SetupConsole, KeyPressesBecomeThePagesKeys) {
    const ConsoleKey cases[] = {
        {VK_UP, 0, SetupKey::Up},
        {VK_DOWN, 0, SetupKey::Down},
        {VK_LEFT, 0, SetupKey::Left},
        {VK_RIGHT, 0, SetupKey::Right},
        {VK_RETURN, u'\r', SetupKey::Return},
        {'M', u'\r', SetupKey::Return},  // Ctrl+M, as on a terminal
        {VK_ESCAPE, 0x1B, SetupKey::Escape},
        {'C', 3, SetupKey::Interrupt},  // Ctrl+C, read as a key while the page is shown
        {'A', u'a', SetupKey::Other},
        {VK_F1, 0, SetupKey::Other},
        {VK_SHIFT, 0, std::nullopt},
        {VK_CONTROL, 0, std::nullopt},
        {VK_MENU, 0, std::nullopt},
        {VK_CAPITAL, 0, std::nullopt},
    };
    for (const ConsoleKey& c : cases)
        EXPECT_EQ(c.key, setupKeyFromConsole(c.virtualKey, c.character)) << c.virtualKey;
}

}  // namespace
