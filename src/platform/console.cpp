#include "platform/console.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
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
#endif

}  // namespace

void consolePrint(const char* text) {
    std::printf("%s", text);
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
