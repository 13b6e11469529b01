#include "sequence/data_folder.h"

#include <filesystem>
#include <system_error>

#include "platform/utf8_path.h"

namespace {

int dataFilesIn(const std::string& folder) {
    int count = 0;
    for (const char* name : kDataFileNames) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(pathFromUtf8(folder) / name, ec)) ++count;
    }
    return count;
}

}  // namespace

DataFolderChoice chooseDataFolder(const std::string& named, const std::string& environment,
                                  const std::string& current, const std::string& installed) {
    struct Candidate {
        const std::string& folder;
        int filesNeeded;
    };
    const Candidate candidates[] = {{named, 1}, {environment, 1}, {current, 3}, {installed, 1}};
    DataFolderChoice choice;
    for (const Candidate& c : candidates) {
        if (c.folder.empty()) continue;
        choice.tried.push_back(c.folder);
        if (dataFilesIn(c.folder) >= c.filesNeeded) {
            choice.found = true;
            choice.folder = c.folder;
            return choice;
        }
    }
    return choice;
}

std::string dataFolderNotFoundMessage(const DataFolderChoice& choice) {
    std::string text = "no data files (rirare.xm, index.dat, gfx.pak) in ";
    for (std::size_t i = 0; i < choice.tried.size(); ++i) {
        if (i > 0) text += i + 1 == choice.tried.size() ? " or " : ", ";
        text += choice.tried[i];
    }
    if (choice.tried.empty()) text += "any folder";
    return text;
}
