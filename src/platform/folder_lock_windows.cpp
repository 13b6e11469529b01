#include <windows.h>

#include "platform/folder_lock.h"
#include "platform/utf8_path.h"

FolderLockResult lockFolder(FolderLock& lock, const std::string& lockFile, std::string& error) {
    lock.path = lockFile;
    lock.handle = -1;
    const std::wstring name = pathFromUtf8(lockFile).wstring();
    // A link or a folder under the name is refused before it is opened: the
    // file is deleted on its close, and that must never be someone else's.
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
        error = "cannot create " + lockFile + ": it is " +
                ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? "a symbolic link" : "a folder");
        return FolderLockResult::Failed;
    }
    // No sharing: a second opener is refused while this handle is open, and
    // the system closes it (deleting the file) however the program ends.
    const HANDLE handle = CreateFileW(
        name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
        FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD why = GetLastError();
        if (why == ERROR_SHARING_VIOLATION || why == ERROR_LOCK_VIOLATION)
            return FolderLockResult::InUse;
        error = "cannot create " + lockFile + ": " +
                (why == ERROR_ACCESS_DENIED    ? "Permission denied"
                 : why == ERROR_PATH_NOT_FOUND ? "No such file or directory"
                 : why == ERROR_WRITE_PROTECT  ? "Read-only file system"
                                               : "error " + std::to_string(why));
        return FolderLockResult::Failed;
    }
    lock.handle = reinterpret_cast<std::intptr_t>(handle);
    return FolderLockResult::Taken;
}

void unlockFolder(FolderLock& lock) {
    if (lock.handle == -1) return;
    CloseHandle(reinterpret_cast<HANDLE>(lock.handle));  // deletes the file
    lock.handle = -1;
}
