#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cwctype>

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

namespace {

FileIdentity identityOfHandle(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info;
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info)) return {};
    FileIdentity identity;
    identity.known = true;
    identity.device = info.dwVolumeSerialNumber;
    identity.file = static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    return identity;
}

}  // namespace

FileIdentity identityOfFile(std::FILE* file) {
    if (file == nullptr) return {};
    return identityOfHandle(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))));
}

FileIdentity identityOfName(const std::string& path) {
    // No access asked, every other opener let in; a link (a reparse point)
    // is opened as itself, a folder as one.
    const HANDLE handle = CreateFileW(
        pathFromUtf8(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    const FileIdentity identity = identityOfHandle(handle);
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    return identity;
}

std::string comparableFileName(const std::string& path) {
    std::wstring name = pathFromUtf8(path).wstring();
    for (wchar_t& c : name) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    return utf8FromPath(std::filesystem::path(name));
}
