// folder_lock.h - a folder held by one program at a time: a lock file in it,
// taken exclusively, which the system lets go of when the program ends,
// however it ends, and which is removed when it is let go of.
//
// Usage:
//     FolderLock lock;
//     switch (lockFolder(lock, "out/.vornitch-capture.lock", error)) {
//         case FolderLockResult::Taken: ...write in out... unlockFolder(lock); break;
//         case FolderLockResult::InUse: fail("out is in use");
//         case FolderLockResult::Failed: fail(error);   // "cannot create ...: reason"
//     }
//
// POSIX: the file is opened (made if missing, never through a link) and
// locked with flock; one a killed run left is taken over, since nothing
// holds it. Windows: the file is opened with no sharing, to be deleted when
// it is closed.
#pragma once

#include <cstdint>
#include <string>

struct FolderLock {
    std::string path;           // the lock file
    std::intptr_t handle = -1;  // the descriptor, or the Windows HANDLE; -1: not held
};

enum class FolderLockResult {
    Taken,
    InUse,   // another program holds it
    Failed,  // `error` says why, naming the lock file
};

FolderLockResult lockFolder(FolderLock& lock, const std::string& lockFile, std::string& error);
// Removes the lock file and lets go of it; nothing when it is not held.
void unlockFolder(FolderLock& lock);
