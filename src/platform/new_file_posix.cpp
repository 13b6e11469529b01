#include <fcntl.h>
#include <sys/stat.h>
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

namespace {

FileIdentity identityOf(const struct stat& status) {
    FileIdentity identity;
    identity.known = true;
    identity.device = static_cast<std::uint64_t>(status.st_dev);
    identity.file = static_cast<std::uint64_t>(status.st_ino);
    return identity;
}

}  // namespace

FileIdentity identityOfFile(std::FILE* file) {
    struct stat status {};
    if (file == nullptr || fstat(fileno(file), &status) != 0) return {};
    return identityOf(status);
}

FileIdentity identityOfName(const std::string& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) return {};
    return identityOf(status);
}

std::string comparableFileName(const std::string& path) {
    return path;
}
