#include "common/partial_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/utf8_path.h"

std::string partialName(const std::string& path) {
    return path + ".partial";
}

bool commitPartial(const std::string& path, std::string& error) {
    // std::filesystem's rename replaces an existing file on every system;
    // C's rename() does not on Windows.
    std::error_code ec;
    std::filesystem::rename(pathFromUtf8(partialName(path)), pathFromUtf8(path), ec);
    if (!ec) return true;
    error = "cannot write " + path + ": " + ec.message();
    discardPartial(path);
    return false;
}

void discardPartial(const std::string& path) {
    removeUtf8File(partialName(path));
}

bool writeWholeFile(const std::string& path, const std::uint8_t* bytes, std::size_t count,
                    std::string& error) {
    const std::string partial = partialName(path);
    std::FILE* file = openUtf8File(partial, "wb");
    if (file == nullptr) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    errno = 0;
    bool ok = std::fwrite(bytes, 1, count, file) == count && std::fflush(file) == 0;
    int why = errno;
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        why = errno;
    }
    if (!ok) {
        error = "cannot write " + path + ": " + std::strerror(why != 0 ? why : EIO);
        discardPartial(path);
        return false;
    }
    return commitPartial(path, error);
}
