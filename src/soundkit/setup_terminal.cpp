// The setup page on a real terminal: raw keys in, the page out.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "soundkit/setup_screen.h"

namespace {

bool readByte(unsigned char& c, int timeoutMs) {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    if (poll(&fd, 1, timeoutMs) <= 0) return false;
    return read(STDIN_FILENO, &c, 1) == 1;
}

// One key, with the arrow keys' escape sequences (ESC [ A and ESC O A forms)
// told apart from a lone Esc by a short wait.
SetupKey readKey() {
    unsigned char c = 0;
    while (!readByte(c, 1000)) {
    }
    if (c == 3) return SetupKey::Interrupt;  // Ctrl+C
    if (c == '\r' || c == '\n') return SetupKey::Return;
    if (c != 0x1B) return SetupKey::Other;
    unsigned char next = 0;
    if (!readByte(next, 60)) return SetupKey::Escape;
    if (next != '[' && next != 'O') return SetupKey::Other;
    unsigned char last = 0;
    if (!readByte(last, 60)) return SetupKey::Other;
    while (last >= '0' && last <= '9') {  // parameters, as in ESC [ 1 ; 5 A
        if (!readByte(last, 60)) return SetupKey::Other;
        if (last == ';' && !readByte(last, 60)) return SetupKey::Other;
    }
    switch (last) {
        case 'A':
            return SetupKey::Up;
        case 'B':
            return SetupKey::Down;
        case 'C':
            return SetupKey::Right;
        case 'D':
            return SetupKey::Left;
        default:
            return SetupKey::Other;
    }
}

void writeAll(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

bool setupTerminalAvailable() {
    return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1;
}

SetupOutcome runSetupScreen(SetupState& state) {
    termios saved{};
    if (tcgetattr(STDIN_FILENO, &saved) != 0) return SetupOutcome::Start;
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
    writeAll("\x1b[?1049h\x1b[?25l");  // the alternate screen, no cursor

    while (state.outcome == SetupOutcome::Running) {
        writeAll(renderSetupPage(state));
        setupHandleKey(state, readKey());
    }

    writeAll("\x1b[?25h\x1b[?1049l");
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);  // also drops keys not yet read
    tcflush(STDIN_FILENO, TCIFLUSH);
    if (state.outcome == SetupOutcome::Interrupted) std::raise(SIGINT);
    return state.outcome;
}
