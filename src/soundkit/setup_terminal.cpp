// The setup page on a real terminal: raw keys in, the page out.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "soundkit/setup_screen.h"

namespace {

enum class ReadResult { Byte, NothingYet, HungUp };

// A hung-up terminal polls ready at once and then reads nothing, so a hang-up,
// the end of the input and a read error are told apart from a wait.
ReadResult readByte(unsigned char& c, int timeoutMs) {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&fd, 1, timeoutMs);
    if (ready < 0) return errno == EINTR ? ReadResult::NothingYet : ReadResult::HungUp;
    if (ready == 0) return ReadResult::NothingYet;
    if ((fd.revents & POLLIN) == 0) return ReadResult::HungUp;  // POLLHUP, POLLERR, POLLNVAL
    const ssize_t n = read(STDIN_FILENO, &c, 1);
    if (n == 1) return ReadResult::Byte;
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return ReadResult::NothingYet;
    return ReadResult::HungUp;
}

// The next byte of a key's escape sequence, which follows within 60 ms.
bool nextByteOfKey(unsigned char& c) {
    return readByte(c, 60) == ReadResult::Byte;
}

// One key, with the arrow keys' escape sequences (ESC [ A and ESC O A forms)
// told apart from a lone Esc by a short wait. A hang-up within a sequence
// ends the key; the next call then reports the hang-up.
SetupKey readKey() {
    unsigned char c = 0;
    for (;;) {
        const ReadResult got = readByte(c, 1000);
        if (got == ReadResult::Byte) break;
        if (got == ReadResult::HungUp) return SetupKey::HangUp;
    }
    if (c == 3) return SetupKey::Interrupt;  // Ctrl+C
    if (c == '\r' || c == '\n') return SetupKey::Return;
    if (c != 0x1B) return SetupKey::Other;
    unsigned char next = 0;
    if (!nextByteOfKey(next)) return SetupKey::Escape;
    if (next != '[' && next != 'O') return SetupKey::Other;
    unsigned char last = 0;
    if (!nextByteOfKey(last)) return SetupKey::Other;
    while (last >= '0' && last <= '9') {  // parameters, as in ESC [ 1 ; 5 A
        if (!nextByteOfKey(last)) return SetupKey::Other;
        if (last == ';' && !nextByteOfKey(last)) return SetupKey::Other;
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
