#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>

#include "platform/new_file.h"
#include "platform/utf8_path.h"

std::FILE* createNewFile(const std::string& path) {
    // CREATE_NEW fails on any existing name; a link (a reparse point) is
    // opened as itself, never followed.
    const HANDLE handle =
        CreateFileW(pathFromUtf8(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD why = GetLastError();
        errno = why == ERROR_FILE_EXISTS || why == ERROR_ALREADY_EXISTS ? EEXIST
                : why == ERROR_ACCESS_DENIED                            ? EACCES
                : why == ERROR_PATH_NOT_FOUND                           ? ENOENT
                                                                        : EIO;
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        DeleteFileW(pathFromUtf8(path).c_str());
        errno = EIO;
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, "wb");
    if (file == nullptr) {
        _close(fd);
        DeleteFileW(pathFromUtf8(path).c_str());
        errno = EIO;
    }
    return file;
}
