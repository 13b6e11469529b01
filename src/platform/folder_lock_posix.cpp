#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/folder_lock.h"

namespace {

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

FolderLockResult lockFolder(FolderLock& lock, const std::string& lockFile, std::string& error) {
    lock.path = lockFile;
    lock.handle = -1;
    // A program that lets go removes the file after it has been opened here
    // and before it is locked: the lock is then on a file without a name,
    // and the name is tried again.
    for (int attempt = 0; attempt < 10; ++attempt) {
        // Never through a link, and never waiting on a FIFO.
        const int fd =
            open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd < 0) {
            error = "cannot create " + lockFile + ": " +
                    (errno == ELOOP ? std::string("it is a symbolic link") : std::strerror(errno));
            return FolderLockResult::Failed;
        }
        struct stat held {};
        if (fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            error = "cannot create " + lockFile + ": it is not a regular file";
            close(fd);
            return FolderLockResult::Failed;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int why = errno;
            close(fd);
            if (why == EWOULDBLOCK) return FolderLockResult::InUse;
            error = "cannot lock " + lockFile + ": " + std::strerror(why);
            return FolderLockResult::Failed;
        }
        struct stat named {};
        if (lstat(lockFile.c_str(), &named) == 0 && sameFile(held, named)) {
            lock.handle = fd;
            return FolderLockResult::Taken;
        }
        close(fd);
    }
    error = "cannot lock " + lockFile + ": it keeps being replaced";
    return FolderLockResult::Failed;
}

void unlockFolder(FolderLock& lock) {
    if (lock.handle < 0) return;
    const int fd = static_cast<int>(lock.handle);
    struct stat held {};
    struct stat named {};
    // Only the file this lock holds is removed, never another under its name.
    if (fstat(fd, &held) == 0 && lstat(lock.path.c_str(), &named) == 0 && sameFile(held, named))
        unlink(lock.path.c_str());
    close(fd);
    lock.handle = -1;
}
