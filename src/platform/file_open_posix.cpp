// Opening a data file on POSIX systems: O_NONBLOCK, so that a FIFO with no
// writer cannot hold open() for ever, then a look at what was opened.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_bytes.h"

std::FILE* openRegularFile(const char* path, FileRefusal& refusal) {
    refusal = FileRefusal::None;
    // Not retried on EINTR: a signal that cut the call short is one to stop for.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        refusal = errno == ENOENT ? FileRefusal::Missing : FileRefusal::Unreadable;
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        refusal = FileRefusal::NotRegularFile;
        return nullptr;
    }
    // Reads of a regular file never wait anyway; the flag goes so that the
    // stream behaves as any other.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        refusal = FileRefusal::Unreadable;
        ::close(fd);
    }
    return file;
}
