#include "media/partial_file.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "media/disk_sync.h"
#include "platform/utf8_path.h"

namespace {

std::string reason(int why) {
    return std::strerror(why != 0 ? why : EIO);
}

// Temporary names tried in all: the plain one, then ones of chance.
constexpr int kPartialNames = 20;

// ".partial-XXXXXXXX": 32 bits no other writer can guess.
std::string chanceSuffix() {
    std::uint32_t bits = 0;
    try {
        std::random_device random;
        bits = static_cast<std::uint32_t>(random());
    } catch (const std::exception&) {
        static std::uint32_t count = 0;
        bits = static_cast<std::uint32_t>(
                   std::chrono::steady_clock::now().time_since_epoch().count()) ^
               (++count * 0x9E3779B9u);
    }
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".partial-%08x", static_cast<unsigned>(bits));
    return suffix;
}

// Whether the partial name still holds the file this writer made (when the
// system could not say which file that was, it is taken to).
bool stillOurs(const std::string& name, const FileIdentity& written) {
    return !written.known || identityOfName(name) == written;
}

// Removes the partial file if it is still ours: never what someone put
// under its name since.
void removeOurs(PartialFile& out) {
    if (!out.partialPath.empty() && stillOurs(out.partialPath, out.written))
        removeUtf8File(out.partialPath);
    out.partialPath.clear();
}

}  // namespace

std::string partialName(const std::string& path) {
    return path + ".partial";
}

bool fileNameTaken(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(pathFromUtf8(path), ec));
}

bool openPartial(PartialFile& out, const std::string& path, std::string& error, bool replace) {
    out = PartialFile{};
    out.path = path;
    out.replace = replace;
    const std::string problem = outputNameProblem(path);
    if (!problem.empty()) {
        error = "cannot write " + path + ": " + problem;
        return false;
    }
    if (!replace && fileNameTaken(path)) {
        error = "cannot write " + path + ": it already exists";
        return false;
    }
    // Made new or not at all: a name that is taken is someone else's (an
    // earlier run's, a writer's beside this one, a user's own file, a
    // link), and another is tried.
    int why = 0;
    for (int attempt = 0; attempt < kPartialNames; ++attempt) {
        const std::string name = attempt == 0 ? partialName(path) : path + chanceSuffix();
        out.file = createNewFile(name);
        if (out.file != nullptr) {
            out.partialPath = name;
            out.written = identityOfFile(out.file);
            return true;
        }
        why = errno;
        if (why != EEXIST) break;
    }
    error = "cannot create " + path + ": " + reason(why);
    return false;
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
        removeOurs(out);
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

}  // namespace

bool moveIntoPlace(const std::string& from, const std::string& to, const FileIdentity& written,
                   bool replace, std::string& error, bool* taken) {
    if (taken != nullptr) *taken = false;
    // The name is checked again: a link put there during the run is not
    // replaced silently.
    const std::string problem = outputNameProblem(to);
    if (!problem.empty()) {
        error = "cannot write " + to + ": " + problem;
        return false;
    }
    // Nor is a file put under the temporary name given the real one.
    if (!stillOurs(from, written)) {
        error = "cannot write " + to + ": its temporary file " + from +
                " was replaced by another while it was written";
        return false;
    }
    std::error_code ec;
    if (replace) {
        // std::filesystem's rename replaces an existing file on every
        // system; C's rename() does not on Windows.
        std::filesystem::rename(pathFromUtf8(from), pathFromUtf8(to), ec);
        if (!ec) return true;
        error = "cannot write " + to + ": " + ec.message();
        return false;
    }
    // A second name for the whole file, which the system refuses when the
    // name is taken: unlike a rename, it never replaces anything.
    std::filesystem::create_hard_link(pathFromUtf8(from), pathFromUtf8(to), ec);
    bool nameTaken = ec == std::errc::file_exists;
    if (!ec) {
        if (stillOurs(from, written)) removeUtf8File(from);
        return true;
    }
    // A file system without links (FAT): renamed, if the name is still free.
    if (!nameTaken) {
        nameTaken = fileNameTaken(to);
        ec.clear();
        if (!nameTaken) std::filesystem::rename(pathFromUtf8(from), pathFromUtf8(to), ec);
        if (!nameTaken && !ec) return true;
    }
    if (taken != nullptr) *taken = nameTaken;
    error =
        "cannot write " + to + ": " +
        (nameTaken ? std::string("another file took the name while it was written") : ec.message());
    return false;
}

bool commitPartial(PartialFile& out, bool sync, std::string& error) {
    if (!closePartial(out, sync, error)) return false;
    if (moveIntoPlace(out.partialPath, out.path, out.written, out.replace, error)) {
        out.partialPath.clear();
        return true;
    }
    removeOurs(out);
    return false;
}

void discardPartial(PartialFile& out) {
    if (out.file != nullptr) std::fclose(out.file);
    out.file = nullptr;
    removeOurs(out);
}

bool writeWholeFile(const std::string& path, const std::uint8_t* bytes, std::size_t count,
                    std::string& error, bool sync) {
    PartialFile out;
    return writePartial(out, path, bytes, count, error) && commitPartial(out, sync, error);
}

WholeNewFile writeWholeNewFile(const std::string& path, const std::uint8_t* bytes,
                               std::size_t count, std::string& error) {
    if (fileNameTaken(path)) return WholeNewFile::NameTaken;
    PartialFile out;
    if (!writePartial(out, path, bytes, count, error) || !closePartial(out, false, error))
        return WholeNewFile::Failed;
    bool taken = false;
    std::string why;
    if (moveIntoPlace(out.partialPath, path, out.written, false, why, &taken))
        return WholeNewFile::Written;
    removeOurs(out);
    if (taken) return WholeNewFile::NameTaken;
    error = why;
    return WholeNewFile::Failed;
}
