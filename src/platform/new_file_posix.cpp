#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/new_file.h"

std::FILE* createNewFile(const std::string& path) {
    // O_EXCL with O_CREAT fails on any existing name, a link included;
    // O_NOFOLLOW says the same for systems that would not.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        const int why = errno;
        close(fd);
        unlink(path.c_str());
        errno = why;
    }
    return file;
}
