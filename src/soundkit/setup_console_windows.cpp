// The setup page on the Windows console: key events in, the page out on a
// screen buffer of its own (the console's alternate screen).
#include "soundkit/setup_console_windows.h"

#include <windows.h>

#include <csignal>
#include <string>

namespace {

// Writes `text` to `out`. Where the console does not take the page's
// escape sequences itself (consoles before Windows 10), the three it uses are
// done through the console API: home (ESC [ H), clear (ESC [ 2 J) and clear
// to the end of the line (ESC [ K, not needed after a clear).
void writePage(HANDLE out, const std::string& text, bool terminalSequences) {
    DWORD written = 0;
    if (terminalSequences) {
        WriteConsoleA(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    // Plain stretches are written as they are and each escape sequence is acted on and skipped. In
    // "ab", ESC [ H, "cd" the first pass writes "ab", finds the H at index 4 and goes on from 5.
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t escape = text.find("\x1b[", i);
        const std::size_t end = escape == std::string::npos ? text.size() : escape;
        if (end > i)
            WriteConsoleA(out, text.data() + i, static_cast<DWORD>(end - i), &written, nullptr);
        if (escape == std::string::npos) break;
        // Steps over the parameters, such as the 2 in ESC [ 2 J, to the letter that names the
        // command. The parameters themselves are not looked at, so H goes to the top left corner
        // whatever they say.
        std::size_t last = escape + 2;
        while (last < text.size() &&
               (text[last] == ';' || (text[last] >= '0' && text[last] <= '9')))
            ++last;
        // A sequence cut off by the end of the text is dropped.
        if (last >= text.size()) break;
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (text[last] == 'H') {
            SetConsoleCursorPosition(out, COORD{0, 0});
        } else if (text[last] == 'J' && GetConsoleScreenBufferInfo(out, &info)) {
            // The whole buffer is blanked, not just the visible window: 80 by 25 makes 2000 cells.
            // The attributes are filled as well, or old colours would stay behind the blanks.
            // Filling does not move the cursor.
            const DWORD cells =
                static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
            DWORD done = 0;
            FillConsoleOutputCharacterA(out, ' ', cells, COORD{0, 0}, &done);
            FillConsoleOutputAttribute(out, info.wAttributes, cells, COORD{0, 0}, &done);
        }
        i = last + 1;
    }
}

// Waits until a key press arrives that means something to the page. A failed read is reported as
// Escape instead of being tried again, which could loop here without end.
SetupKey readKey(HANDLE in) {
    for (;;) {
        INPUT_RECORD record{};
        DWORD count = 0;
        if (ReadConsoleInputW(in, &record, 1, &count) == 0) return SetupKey::Escape;
        // Releases have records of their own, so without the key-down test each press would count
        // twice. Mouse, focus and resize records are passed over too.
        if (count != 1 || record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown)
            continue;
        const auto key =
            setupKeyFromConsole(record.Event.KeyEvent.wVirtualKeyCode,
                                static_cast<char16_t>(record.Event.KeyEvent.uChar.UnicodeChar));
        if (key) return *key;
    }
}

// GetConsoleMode fails on a file or a pipe, so redirected input or output is told apart from a
// real console.
bool consoleHandle(HANDLE handle) {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

// The virtual key is looked at first, because arrows carry no character. Modifier and lock keys
// give nothing, so that holding Ctrl for Ctrl+C does not already count as a key; the C then
// arrives as character 3.
std::optional<SetupKey> setupKeyFromConsole(std::uint16_t virtualKey, char16_t character) {
    switch (virtualKey) {
        case VK_UP:
            return SetupKey::Up;
        case VK_DOWN:
            return SetupKey::Down;
        case VK_LEFT:
            return SetupKey::Left;
        case VK_RIGHT:
            return SetupKey::Right;
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_LSHIFT:
        case VK_RSHIFT:
        case VK_LCONTROL:
        case VK_RCONTROL:
        case VK_LMENU:
        case VK_RMENU:
        case VK_LWIN:
        case VK_RWIN:
        case VK_CAPITAL:
        case VK_NUMLOCK:
        case VK_SCROLL:
            return std::nullopt;
        default:
            break;
    }
    if (character == 3) return SetupKey::Interrupt;  // Ctrl+C
    if (character == u'\r' || character == u'\n') return SetupKey::Return;
    if (character == 0x1B) return SetupKey::Escape;
    return SetupKey::Other;
}

bool setupTerminalAvailable() {
    return consoleHandle(GetStdHandle(STD_INPUT_HANDLE)) &&
           consoleHandle(GetStdHandle(STD_OUTPUT_HANDLE));
}

SetupOutcome runSetupScreen(SetupState& state) {
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD savedInput = 0;
    // Without a console for input the page is not shown at all, and the caller is told to start
    // with the state as it came.
    if (GetConsoleMode(in, &savedInput) == 0) return SetupOutcome::Start;
    // Keys one by one, no echo, Ctrl+C as a key.
    SetConsoleMode(in, ENABLE_EXTENDED_FLAGS);
    const HANDLE page =
        CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    // If no buffer of its own can be made, the page is drawn on the normal output instead.
    const HANDLE shown = page != INVALID_HANDLE_VALUE ? page : out;
    if (shown == page) SetConsoleActiveScreenBuffer(page);
    // Whether the console accepts this mode decides how writePage treats the escape sequences.
    const bool terminalSequences =
        SetConsoleMode(shown, ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
    CONSOLE_CURSOR_INFO savedCursor{};
    GetConsoleCursorInfo(shown, &savedCursor);
    CONSOLE_CURSOR_INFO hidden = savedCursor;
    hidden.bVisible = FALSE;
    SetConsoleCursorInfo(shown, &hidden);

    // The page is drawn afresh before each key, and readKey blocks in between. Only setupHandleKey
    // can end the loop, by changing the outcome.
    while (state.outcome == SetupOutcome::Running) {
        writePage(shown, renderSetupPage(state), terminalSequences);
        setupHandleKey(state, readKey(in));
    }

    // A cursor setting belongs to its screen buffer, so closing the page's buffer discards the
    // hidden cursor with it; only the fallback has to bring the cursor back.
    if (shown == page) {
        SetConsoleActiveScreenBuffer(out);
        CloseHandle(page);
    } else {
        SetConsoleCursorInfo(out, &savedCursor);
    }
    FlushConsoleInputBuffer(in);  // keys not yet read are dropped
    SetConsoleMode(in, savedInput);
    // Ctrl+C was read as a plain key, so the signal it normally causes is raised by hand. This
    // comes after the console is restored, since SIGINT ends the process by default and nothing
    // below would run.
    if (state.outcome == SetupOutcome::Interrupted) std::raise(SIGINT);
    return state.outcome;
}
