#include "media/new_file.h"

#include <filesystem>
#include <system_error>

#include "media/partial_file.h"

namespace {

bool nameTaken(const std::string& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() !=
           std::filesystem::file_type::not_found;
}

// `error` naming `path` where it named `other`.
void nameIn(std::string& error, const std::string& other, const std::string& path) {
    const std::size_t at = error.find(other);
    if (at != std::string::npos) error.replace(at, other.size(), path);
}

}  // namespace

NewFile writeNewFile(const std::string& path, const std::uint8_t* bytes, std::size_t count,
                     std::string& error) {
    if (nameTaken(path)) return NewFile::NameTaken;
    // Whole under a name of its own first, written as every file of ours is,
    // then given `path`.
    const std::string whole = partialName(path);
    if (!writeWholeFile(whole, bytes, count, error)) {
        nameIn(error, whole, path);
        return NewFile::Failed;
    }
    // A second name, which the system refuses when the name is taken,
    // however recently: unlike a rename, it never replaces a file.
    std::error_code linkError;
    std::filesystem::create_hard_link(whole, path, linkError);
    std::error_code ignored;
    if (!linkError || linkError == std::errc::file_exists) {
        std::filesystem::remove(whole, ignored);
        return linkError ? NewFile::NameTaken : NewFile::Written;
    }
    // A file system without links (FAT): renamed, if the name is still free.
    if (nameTaken(path)) {
        std::filesystem::remove(whole, ignored);
        return NewFile::NameTaken;
    }
    std::error_code renameError;
    std::filesystem::rename(whole, path, renameError);
    if (!renameError) return NewFile::Written;
    std::filesystem::remove(whole, ignored);
    error = "cannot write " + path + ": " + renameError.message();
    return NewFile::Failed;
}
