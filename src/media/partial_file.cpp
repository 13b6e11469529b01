#include "media/partial_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "media/disk_sync.h"
#include "platform/new_file.h"
#include "platform/utf8_path.h"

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
    out.file = createNewFile(out.partialPath);
    if (out.file == nullptr && errno == EEXIST) {
        // One left behind, or a link: removing a link removes the link
        // alone; the new file is then made with the name free, or not at
        // all. (Made first and removed only when there, a name no file has
        // is looked up once: under Wine each look-up of an absent name reads
        // the whole folder.)
        removeUtf8File(out.partialPath);
        out.file = createNewFile(out.partialPath);
    }
    if (out.file == nullptr) {
        error = "cannot create " + path + ": " + reason(errno);
        return false;
    }
    return true;
}

namespace {

// Closes the partial file, all of it written (with `sync`, on the disk
// itself); false with `error` set and the partial file removed.
bool closePartial(PartialFile& out, bool sync, std::string& error) {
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
        removeUtf8File(out.partialPath);
    }
    return ok;
}

// Opens `path`'s partial file and writes `bytes` to it; false with `error`
// set and nothing left behind.
bool writePartial(PartialFile& out, const std::string& path, const std::uint8_t* bytes,
                  std::size_t count, std::string& error) {
    if (!openPartial(out, path, error)) return false;
    errno = 0;
    if (std::fwrite(bytes, 1, count, out.file) == count) return true;
    error = "cannot write " + path + ": " + reason(errno);
    discardPartial(out);
    return false;
}

bool nameTaken(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(pathFromUtf8(path), ec));
}

}  // namespace

bool commitPartial(PartialFile& out, bool sync, std::string& error) {
    if (!closePartial(out, sync, error)) return false;
    // The name is checked again: a link put there during the run is not
    // replaced silently. std::filesystem's rename replaces an existing file
    // on every system; C's rename() does not on Windows.
    const std::string problem = outputNameProblem(out.path);
    std::error_code ec;
    if (problem.empty())
        std::filesystem::rename(pathFromUtf8(out.partialPath), pathFromUtf8(out.path), ec);
    if (problem.empty() && !ec) return true;
    error = "cannot write " + out.path + ": " + (problem.empty() ? ec.message() : problem);
    removeUtf8File(out.partialPath);
    return false;
}

void discardPartial(PartialFile& out) {
    if (out.file != nullptr) std::fclose(out.file);
    out.file = nullptr;
    if (!out.partialPath.empty()) removeUtf8File(out.partialPath);
}

bool writeWholeFile(const std::string& path, const std::uint8_t* bytes, std::size_t count,
                    std::string& error, bool sync) {
    PartialFile out;
    return writePartial(out, path, bytes, count, error) && commitPartial(out, sync, error);
}

WholeNewFile writeWholeNewFile(const std::string& path, const std::uint8_t* bytes,
                               std::size_t count, std::string& error) {
    if (nameTaken(path)) return WholeNewFile::NameTaken;
    PartialFile out;
    if (!writePartial(out, path, bytes, count, error) || !closePartial(out, false, error))
        return WholeNewFile::Failed;
    // A second name for the whole file, which the system refuses when the
    // name is taken: unlike a rename, it never replaces anything.
    std::error_code linkError;
    std::filesystem::create_hard_link(pathFromUtf8(out.partialPath), pathFromUtf8(path), linkError);
    if (!linkError || linkError == std::errc::file_exists) {
        removeUtf8File(out.partialPath);
        return linkError ? WholeNewFile::NameTaken : WholeNewFile::Written;
    }
    // A file system without links (FAT): renamed, if the name is still free.
    std::error_code renameError;
    const bool taken = nameTaken(path);
    if (!taken)
        std::filesystem::rename(pathFromUtf8(out.partialPath), pathFromUtf8(path), renameError);
    if (!taken && !renameError) return WholeNewFile::Written;
    removeUtf8File(out.partialPath);
    if (taken) return WholeNewFile::NameTaken;
    error = "cannot write " + path + ": " + renameError.message();
    return WholeNewFile::Failed;
}
