// Opening a data file on Windows: a file name there never stands for a pipe
// that would block the opening, but it may name a device (NUL, CON) or a
// folder, which the look at what was opened refuses. The name is UTF-8,
// opened through the wide API.
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/file_bytes.h"
#include "platform/utf8_path.h"

std::FILE* openRegularFile(const char* path, FileRefusal& refusal) {
    refusal = FileRefusal::None;
    std::FILE* file = openUtf8File(path, "rb");
    if (file == nullptr) {
        const int why = errno;
        // Windows does not open a folder at all (EACCES): a folder under the
        // name is said as one, not as a file that cannot be read.
        std::error_code ec;
        const std::filesystem::file_status status = std::filesystem::status(pathFromUtf8(path), ec);
        if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
            refusal = FileRefusal::NotRegularFile;
        else
            refusal = why == ENOENT ? FileRefusal::Missing : FileRefusal::Unreadable;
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
