/*
 * Picks the folder the data files are read from and words what the user is told about it.
 * findDataFolder gathers the candidate folders and chooseDataFolder takes the first that holds
 * enough of the files. The DataFolderChoice it returns feeds the remaining functions:
 * missingDataFiles and dataFileNotAFileMessage look at the chosen folder on disk again, while
 * dataFolderNotFoundMessage only puts into words what the search recorded.
 */
#include "programs/shell/data_folder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/paths.h"
#include "platform/utf8_path.h"

namespace {

bool holds(const std::string& folder, const std::string& name) {
    std::error_code ec;
    // The error_code overload does not throw, so a folder that is missing or cannot be read simply
    // counts as not holding the file. A FIFO or a folder under the right name does not count
    // either.
    return std::filesystem::is_regular_file(pathFromUtf8(folder) / name, ec);
}

std::size_t dataFilesIn(const std::string& folder, const std::vector<std::string>& files) {
    std::size_t count = 0;
    for (const std::string& name : files)
        if (holds(folder, name)) ++count;
    return count;
}

// "a, b and c" (or "or").
std::string listOf(const std::vector<std::string>& names, const char* last) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? std::string(" ") + last + " " : ", ";
        text += names[i];
    }
    return text;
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
        // A reference, not a copy: the loop below tells the candidates apart by the address of
        // their string, which works even when two of them name the same folder.
        const std::string& folder;
        std::size_t filesNeeded;
    };
    // With three files looked for, a named folder holding one is taken, while a current folder
    // holding two is passed over.
    const Candidate candidates[] = {
        {named, 1}, {environment, 1}, {current, files.size()}, {installed, 1}};
    DataFolderChoice choice;
    choice.files = files;
    std::string currentHolds;  // "index.dat and gfx.pak"
    for (const Candidate& c : candidates) {
        if (c.folder.empty()) continue;
        // A folder already listed is still counted again, because its threshold may differ: a
        // current folder with two of three files is refused as the current one but accepted if it
        // is also the installed one.
        if (std::find(choice.tried.begin(), choice.tried.end(), c.folder) == choice.tried.end())
            choice.tried.push_back(c.folder);
        if (&c.folder == &installed) choice.installed = c.folder;
        const std::size_t held = dataFilesIn(c.folder, files);
        if (&c.folder == &current && held > 0 && held < files.size()) {
            choice.currentHoldsSome = true;
            std::vector<std::string> names;
            for (const std::string& name : files)
                if (holds(current, name)) names.push_back(name);
            currentHolds = listOf(names, "and");
        }
        if (held >= c.filesNeeded) {
            choice.found = true;
            choice.folder = c.folder;
            break;
        }
    }
    // A folder asked for that holds none of the files is said, not passed over in silence.
    for (const std::string* asked : {&named, &environment}) {
        // Only the first folder that was given is looked at. When both were given and the
        // environment's is used, the note names the command line's folder as the one without
        // files.
        if (asked->empty()) continue;
        if (choice.found && *asked != choice.folder)
            choice.note = "no data files in " + *asked + "; using " + choice.folder;
        break;
    }
    // The user's own files beside them are passed over for the installed
    // data: said, with how to take them.
    if (choice.found && choice.currentHoldsSome && choice.folder != current) {
        const std::string passedOver = "the current folder holds " + currentHolds +
                                       ", not all the data files: --data . takes it";
        choice.note = choice.note.empty() ? "using the data in " + choice.folder + "; " + passedOver
                                          : choice.note + " (" + passedOver + ")";
    }
    return choice;
}

DataFolderChoice findDataFolder(const std::string& named, const std::vector<std::string>& files) {
    std::error_code ec;
    // If the current folder cannot be determined, current_path sets ec and returns an empty path
    // instead of throwing.
    const std::string current = utf8FromPath(std::filesystem::current_path(ec));
    return chooseDataFolder(named, environmentUtf8("VORNITCH_DATA"), current, installedDataFolder(),
                            files);
}

std::vector<std::string> missingDataFiles(const DataFolderChoice& choice) {
    std::vector<std::string> missing;
    // Without a chosen folder there is nothing to look in, so every file counts as missing.
    if (!choice.found) return choice.files;
    for (const std::string& name : choice.files)
        if (!holds(choice.folder, name)) missing.push_back(name);
    return missing;
}

std::string dataFileNotAFileMessage(const DataFolderChoice& choice) {
    if (!choice.found) return "";
    for (const std::string& name : choice.files) {
        const std::filesystem::path file = pathFromUtf8(choice.folder) / name;
        std::error_code ec;
        const std::filesystem::file_status status = std::filesystem::status(file, ec);
        // Files that are absent or whose status cannot be read are passed over here;
        // missingDataFiles lists those. The status follows links, so a link to a regular file is
        // accepted.
        if (ec || !std::filesystem::exists(status) || std::filesystem::is_regular_file(status))
            continue;
        const char* kind =
            std::filesystem::is_fifo(status)        ? "a FIFO"
            : std::filesystem::is_directory(status) ? "a folder"
            : std::filesystem::is_socket(status)    ? "a socket"
            : std::filesystem::is_character_file(status) || std::filesystem::is_block_file(status)
                ? "a device"
                : "something";
        return "cannot read " + utf8FromPath(file) + ": it is " + kind + ", not a regular file";
    }
    return "";
}

std::string dataFolderNotFoundMessage(const DataFolderChoice& choice) {
    std::string text = "no data files (";
    for (std::size_t i = 0; i < choice.files.size(); ++i)
        text += (i > 0 ? ", " : "") + choice.files[i];
    text += ") in ";
    std::vector<std::string> others;
    // The installed folder is kept apart for its own ", nor in" clause. Comparing by text also
    // keeps it from being named twice when it was tried under another role too.
    for (const std::string& folder : choice.tried)
        if (folder != choice.installed) others.push_back(folder);
    for (std::size_t i = 0; i < others.size(); ++i) {
        if (i > 0) text += i + 1 == others.size() ? " or " : ", ";
        text += others[i];
    }
    // With A and B tried before installed C this gives "A or B, nor in C"; with C alone, just "C".
    // "any folder" is left for a search in which every candidate was empty.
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
