#include "common/partial_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "common/disk_sync.h"
#include "platform/new_file.h"

namespace {

std::string reason(int why) {
    return std::strerror(why != 0 ? why : EIO);
}

}  // namespace

std::string partialName(const std::string& path) {
    return path + ".partial";
}

bool openPartial(PartialFile& out, const std::string& path, std::string& error) {
    out.path = path;
    out.partialPath = partialName(path);
    out.file = nullptr;
    const std::string problem = outputNameProblem(path);
    if (!problem.empty()) {
        error = "cannot write " + path + ": " + problem;
        return false;
    }
    // Removing a link removes the link alone; the new file is then made
    // with the name free, or not at all.
    std::remove(out.partialPath.c_str());
    out.file = createNewFile(out.partialPath);
    if (out.file == nullptr) {
        error = "cannot create " + path + ": " + reason(errno);
        return false;
    }
    return true;
}

bool commitPartial(PartialFile& out, bool sync, std::string& error) {
    if (out.file == nullptr) {
        error = "cannot write " + out.path + ": it was never opened";
        return false;
    }
    errno = 0;
    bool ok = std::fflush(out.file) == 0 && (!sync || syncToDisk(out.file));
    int why = errno;
    if (std::fclose(out.file) != 0 && ok) {
        ok = false;
        why = errno;
    }
    out.file = nullptr;
    if (!ok) {
        error = "cannot write " + out.path + ": " + reason(why);
        std::remove(out.partialPath.c_str());
        return false;
    }
    // The name is checked again: a link put there during the run is not
    // replaced silently. std::filesystem's rename replaces an existing file
    // on every system; C's rename() does not on Windows.
    const std::string problem = outputNameProblem(out.path);
    std::error_code ec;
    if (problem.empty()) std::filesystem::rename(out.partialPath, out.path, ec);
    if (problem.empty() && !ec) return true;
    error = "cannot write " + out.path + ": " + (problem.empty() ? ec.message() : problem);
    std::remove(out.partialPath.c_str());
    return false;
}

void discardPartial(PartialFile& out) {
    if (out.file != nullptr) std::fclose(out.file);
    out.file = nullptr;
    if (!out.partialPath.empty()) std::remove(out.partialPath.c_str());
}

bool writeWholeFile(const std::string& path, const std::uint8_t* bytes, std::size_t count,
                    std::string& error, bool sync) {
    PartialFile out;
    if (!openPartial(out, path, error)) return false;
    errno = 0;
    if (std::fwrite(bytes, 1, count, out.file) != count) {
        error = "cannot write " + path + ": " + reason(errno);
        discardPartial(out);
        return false;
    }
    return commitPartial(out, sync, error);
}
