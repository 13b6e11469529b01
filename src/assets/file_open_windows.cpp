// Opening a data file on Windows: a file name there never stands for a pipe
// that would block the opening, but it may name a device (NUL, CON) or a
// folder, which the look at what was opened refuses. The name is UTF-8,
// opened through the wide API.
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>

#include "assets/file_bytes.h"
#include "platform/utf8_path.h"

std::FILE* openRegularFile(const char* path, FileRefusal& refusal) {
    refusal = FileRefusal::None;
    std::FILE* file = openUtf8File(path, "rb");
    if (file == nullptr) {
        refusal = errno == ENOENT ? FileRefusal::Missing : FileRefusal::Unreadable;
        return nullptr;
    }
    struct _stat64 info {};
    if (_fstat64(_fileno(file), &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) {
        std::fclose(file);
        refusal = FileRefusal::NotRegularFile;
        return nullptr;
    }
    return file;
}
