#include "platform/console.h"

#include <algorithm>
#include <cstdarg>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
int duplicateFd(int fd) {
    return _dup(fd);
}
bool pointFd(int from, int to) {
    return _dup2(from, to) == 0;
}
void closeFd(int fd) {
    _close(fd);
}
std::FILE* binaryStream(int fd) {
    _setmode(fd, _O_BINARY);  // the same bytes as a file on every system
    return _fdopen(fd, "wb");
}
// The console `stream` writes to, or null when it writes to a file or a pipe.
HANDLE consoleOf(std::FILE* stream) {
    const int fd = _fileno(stream);
    if (fd < 0) return nullptr;
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || GetConsoleMode(handle, &mode) == 0) return nullptr;
    return handle;
}
bool writeToConsole(std::FILE* stream, const std::string& text) {
    const HANDLE console = consoleOf(stream);
    if (console == nullptr) return false;
    if (text.empty()) return true;
    const int size = static_cast<int>(text.size());
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    if (n <= 0) return false;
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), n);
    std::fflush(stream);  // what went before, first
    for (std::size_t at = 0; at < wide.size();) {
        DWORD written = 0;
        const DWORD part = static_cast<DWORD>(std::min<std::size_t>(wide.size() - at, 8192));
        if (WriteConsoleW(console, wide.data() + at, part, &written, nullptr) == 0 || written == 0)
            return at != 0;  // nothing written yet: the bytes instead
        at += written;
    }
    return true;
}
void writeBytes(const char* text) {
    std::fflush(stdout);
    const int fd = _fileno(stdout);
    const int mode = _setmode(fd, _O_BINARY);
    std::fputs(text, stdout);
    std::fflush(stdout);
    if (mode != -1) _setmode(fd, mode);
}
#else
int duplicateFd(int fd) {
    return dup(fd);
}
bool pointFd(int from, int to) {
    return dup2(from, to) >= 0;
}
void closeFd(int fd) {
    close(fd);
}
std::FILE* binaryStream(int fd) {
    return fdopen(fd, "wb");
}
bool writeToConsole(std::FILE*, const std::string&) {
    return false;  // a terminal takes UTF-8 as it is
}
void writeBytes(const char* text) {
    std::fputs(text, stdout);
}
#endif

}  // namespace

void writeText(std::FILE* stream, const std::string& text) {
    if (!writeToConsole(stream, text)) std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);  // seen at once, also from a program that is then ended
}

void printText(std::FILE* stream, const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list again;
    va_copy(again, arguments);
    const int n = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    if (n > 0) {
        std::string text(static_cast<std::size_t>(n) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(static_cast<std::size_t>(n));
        writeText(stream, text);
    }
    va_end(again);
}

std::string programLine(const std::string& programName, const std::string& text) {
    return programName + ": " + text;
}

void sayLine(const std::string& programName, const std::string& text) {
    writeText(stderr, programLine(programName, text) + "\n");
}

void consolePrint(const char* text) {
    std::printf("%s", text);
}

void consoleWrite(const char* text) {
    writeBytes(text);
}

void consoleFlush() {
    std::fflush(stdout);
}

std::FILE* takeStandardOutput() {
    std::fflush(stdout);
    const int copy = duplicateFd(1);
    if (copy < 0) return nullptr;
    std::FILE* stream = binaryStream(copy);
    if (stream == nullptr) {
        closeFd(copy);
        return nullptr;
    }
    if (!pointFd(2, 1)) {
        std::fclose(stream);
        return nullptr;
    }
    return stream;
}
