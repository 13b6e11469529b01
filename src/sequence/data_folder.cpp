#include "sequence/data_folder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/paths.h"
#include "platform/utf8_path.h"

namespace {

bool holds(const std::string& folder, const std::string& name) {
    std::error_code ec;
    return std::filesystem::is_regular_file(pathFromUtf8(folder) / name, ec);
}

std::size_t dataFilesIn(const std::string& folder, const std::vector<std::string>& files) {
    std::size_t count = 0;
    for (const std::string& name : files)
        if (holds(folder, name)) ++count;
    return count;
}

}  // namespace

std::vector<std::string> presentationDataFiles() {
    return {std::begin(kDataFileNames), std::end(kDataFileNames)};
}

std::vector<std::string> archiveDataFiles() {
    return {kPakIndexName, kPakArchiveName};
}

DataFolderChoice chooseDataFolder(const std::string& named, const std::string& environment,
                                  const std::string& current, const std::string& installed,
                                  const std::vector<std::string>& files) {
    struct Candidate {
        const std::string& folder;
        std::size_t filesNeeded;
    };
    const Candidate candidates[] = {
        {named, 1}, {environment, 1}, {current, files.size()}, {installed, 1}};
    DataFolderChoice choice;
    choice.files = files;
    for (const Candidate& c : candidates) {
        if (c.folder.empty()) continue;
        if (std::find(choice.tried.begin(), choice.tried.end(), c.folder) == choice.tried.end())
            choice.tried.push_back(c.folder);
        if (&c.folder == &installed) choice.installed = c.folder;
        const std::size_t held = dataFilesIn(c.folder, files);
        if (&c.folder == &current && held > 0 && held < files.size())
            choice.currentHoldsSome = true;
        if (held >= c.filesNeeded) {
            choice.found = true;
            choice.folder = c.folder;
            break;
        }
    }
    // A folder asked for that holds none of the files is said, not passed over in silence.
    for (const std::string* asked : {&named, &environment}) {
        if (asked->empty()) continue;
        if (choice.found && *asked != choice.folder)
            choice.note = "no data files in " + *asked + "; using " + choice.folder;
        break;
    }
    return choice;
}

DataFolderChoice findDataFolder(const std::string& named, const std::vector<std::string>& files) {
    std::error_code ec;
    const std::string current = utf8FromPath(std::filesystem::current_path(ec));
    return chooseDataFolder(named, environmentUtf8("VORNITCH_DATA"), current, installedDataFolder(),
                            files);
}

std::vector<std::string> missingDataFiles(const DataFolderChoice& choice) {
    std::vector<std::string> missing;
    if (!choice.found) return choice.files;
    for (const std::string& name : choice.files)
        if (!holds(choice.folder, name)) missing.push_back(name);
    return missing;
}

std::string dataFolderNotFoundMessage(const DataFolderChoice& choice) {
    std::string text = "no data files (";
    for (std::size_t i = 0; i < choice.files.size(); ++i)
        text += (i > 0 ? ", " : "") + choice.files[i];
    text += ") in ";
    std::vector<std::string> others;
    for (const std::string& folder : choice.tried)
        if (folder != choice.installed) others.push_back(folder);
    for (std::size_t i = 0; i < others.size(); ++i) {
        if (i > 0) text += i + 1 == others.size() ? " or " : ", ";
        text += others[i];
    }
    if (!choice.installed.empty())
        text += (others.empty() ? "" : ", nor in ") + choice.installed;
    else if (others.empty())
        text += "any folder";
    if (choice.currentHoldsSome)
        text += " (the current folder holds some of them: --data . takes it)";
    text += choice.installed.empty() ? ": name their folder with --data"
                                     : ": keep them there, or name their folder with --data";
    return text;
}
