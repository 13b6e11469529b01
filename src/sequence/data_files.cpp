#include "sequence/data_files.h"

#include <cstdio>

#include "platform/file_bytes.h"
#include "platform/utf8_path.h"

namespace {

std::string pathIn(const std::string& folder, const char* name) {
    return utf8FromPath(pathFromUtf8(folder) / name);
}

// The one reading of the pair from files; the reason it failed, else empty.
std::string readPair(const std::string& folder, PakArchive& pak) {
    const std::string indexPath = pathIn(folder, kPakIndexName);
    const std::string archivePath = pathIn(folder, kPakArchiveName);
    // Neither name may stand for a FIFO or a device: opening one would wait
    // for a writer, and reading it might never end.
    FileRefusal why = FileRefusal::None;
    std::FILE* indexFile = openRegularFile(indexPath.c_str(), why);
    if (indexFile == nullptr)
        return why == FileRefusal::NotRegularFile ? "index.dat is not a regular file"
                                                  : "cannot read the index file index.dat";
    std::FILE* archiveFile = openRegularFile(archivePath.c_str(), why);
    if (archiveFile == nullptr) {
        std::fclose(indexFile);
        return why == FileRefusal::NotRegularFile ? "the archive is not a file"
                                                  : "cannot open the archive";
    }
    std::string failure;
    long length = -1;
    bool cut = false;
    if (std::fseek(archiveFile, 0, SEEK_END) != 0 || (length = std::ftell(archiveFile)) < 0 ||
        std::fseek(archiveFile, 0, SEEK_SET) != 0)
        failure = "cannot find the archive's length";
    else if (length == 0)
        failure = "the archive is empty";
    else if (!readAtMost(indexFile, pakIndexBytesToRead(static_cast<std::uint64_t>(length)),
                         pak.index, pak.indexCut))
        failure = "cannot read the index file index.dat";
    else if (!readAtMost(archiveFile, static_cast<std::uint64_t>(length), pak.archive, cut) ||
             pak.archive.size() != static_cast<std::uint64_t>(length))
        failure = "cannot read the archive";
    std::fclose(indexFile);
    std::fclose(archiveFile);
    return failure;
}

}  // namespace

PakArchive readPakArchive(const std::string& folder) {
    PakArchive pak;
    pak.unreadable = readPair(folder, pak);
    return pak;
}
