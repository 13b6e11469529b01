// setup_console_windows.h - the keys of the setup page as the Windows console
// reports them.
#pragma once

#include <cstdint>
#include <optional>

#include "soundkit/setup_screen.h"

// The page's key for a key press with virtual-key code `virtualKey` that
// types `character` (0 for none); none for a modifier pressed alone (Shift,
// Ctrl, Alt, the lock keys), which a terminal would not see either.
std::optional<SetupKey> setupKeyFromConsole(std::uint16_t virtualKey, char16_t character);
