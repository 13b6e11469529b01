// vornitch-pak: looks at, takes apart and builds the picture archive
// (index.dat + gfx.pak).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "assets/pak_index.h"
#include "assets/pak_inspect.h"
#include "common/pak_writer.h"
#include "media/png_io.h"
#include "pak/tga_image.h"
#include "platform/console.h"
#include "platform/program_about.h"
#include "platform/start_console.h"
#include "platform/utf8_arguments.h"
#include "platform/utf8_path.h"
#include "programs/shell/data_folder.h"

namespace {

const char* const kUsage =
    "usage: vornitch-pak COMMAND [--index FILE] [--archive FILE] ...\n"
    "  list                      each entry: name, size, offset, width x height\n"
    "  extract [--to DIR] [NAME...]\n"
    "                            entries (all, or those named) as TGA and PNG files\n"
    "  build [--force] FILE...   a new index and archive from TGA or PNG files, in\n"
    "                            the order given; an entry is named after its file\n"
    "                            (a PNG file x.png becomes x.tga, 16-bit 5:5:5)\n"
    "  verify                    checks every entry's header and extent, that the\n"
    "                            thirteen pictures the demo asks for are there, and\n"
    "                            that those it shows as a whole frame are 320 x 200\n"
    "  replace NAME FILE         the picture NAME replaced by a TGA or PNG file, in\n"
    "                            place\n"
    "Without --index and --archive, the archive is read where vornitch finds its\n"
    "data (--data DIR, VORNITCH_DATA, the current folder, the installed data); build\n"
    "writes index.dat and gfx.pak in the current folder (or in --data DIR).\n"
    "vornitch-pak COMMAND --help tells more of one command; --version, the version.\n";

struct Options {
    std::string command;
    std::string index;  // empty: as found (see archiveFiles)
    std::string archive;
    std::string data;  // --data
    std::string to = ".";
    std::vector<std::string> names;
    bool help = false;
    bool force = false;
};

constexpr const char* kProgram = "vornitch-pak";

int fail(const std::string& message) {
    sayLine(kProgram, message);
    return 1;
}

// The index and archive a command works on: those named; with neither
// named, for a command that reads them, the pair where vornitch finds its
// data, else index.dat and gfx.pak in --data DIR or the current folder.
bool archiveFiles(Options& o, bool reads, std::string& error) {
    if (o.index.empty() && o.archive.empty() && reads) {
        const DataFolderChoice data = findDataFolder(o.data, archiveDataFiles());
        if (!data.found) {
            error = dataFolderNotFoundMessage(data);
            return false;
        }
        if (!data.note.empty()) sayLine(kProgram, data.note);
        o.data = data.folder;
    }
    const std::filesystem::path folder = pathFromUtf8(o.data);
    if (o.index.empty()) o.index = utf8FromPath(folder / kPakIndexName);
    if (o.archive.empty()) o.archive = utf8FromPath(folder / kPakArchiveName);
    return true;
}

struct LoadedPak {
    std::vector<std::uint8_t> index;
    std::vector<std::uint8_t> archive;
};

// Reads the archive, then as much of the index as an index of that archive
// can need: neither file, endless or huge, is read past that. An index that
// goes on further is not one of this archive, and is refused on one line.
bool load(const Options& o, LoadedPak& pak, std::string& error) {
    std::uint64_t archiveBytes = 0;
    bool cut = false;
    // With both missing, the index is the one named.
    std::vector<std::uint8_t> firstByte;
    if (!readBytesUpTo(o.index, 0, firstByte, cut, error) ||
        !fileLength(o.archive, archiveBytes, error) ||
        !readBytesUpTo(o.archive, archiveBytes, pak.archive, cut, error))
        return false;
    const std::uint64_t indexBytes = pakIndexBytesNeeded(pak.archive.size());
    if (!readBytesUpTo(o.index, indexBytes + kPakRecordBytes - 1, pak.index, cut, error))
        return false;
    if (cut) {
        error = o.index + " is longer than an index of " + o.archive + " (" +
                std::to_string(pak.archive.size()) + " bytes) can be: it goes on past " +
                std::to_string(indexBytes / kPakRecordBytes) + " records";
        return false;
    }
    return true;
}

int list(const Options& o) {
    LoadedPak pak;
    std::string error;
    if (!load(o, pak, error)) return fail(error);
    const PakInspection inspection = inspectPak(pak.index, pak.archive);
    printText(stdout, "%-12s %10s %10s  %s\n", "name", "size", "offset", "width x height");
    for (const InspectedEntry& e : inspection.entries) printText(stdout, "%s", listLine(e).c_str());
    return 0;
}

int extract(const Options& o) {
    LoadedPak pak;
    std::string error;
    if (!load(o, pak, error)) return fail(error);
    const PakInspection inspection = inspectPak(pak.index, pak.archive);
    const std::vector<std::uint8_t>& archive = pak.archive;
    std::error_code ec;
    const std::filesystem::path to = pathFromUtf8(o.to);
    std::filesystem::create_directories(to, ec);
    if (ec || !std::filesystem::is_directory(to))
        return fail("cannot make the folder " + o.to + ": " +
                    (ec ? ec.message() : std::string("a file of that name is in the way")));
    int status = 0;
    // A name asked twice is extracted once.
    std::vector<std::string> wanted;
    for (const std::string& name : o.names)
        if (std::find(wanted.begin(), wanted.end(), name) == wanted.end()) wanted.push_back(name);
    std::set<std::string> extracted;
    for (std::size_t r = 0; r < inspection.entries.size(); ++r) {
        const InspectedEntry& e = inspection.entries[r];
        const auto asked = std::find(wanted.begin(), wanted.end(), e.name);
        if (!o.names.empty() && asked == wanted.end() && extracted.count(e.name) == 0) continue;
        if (asked != wanted.end()) wanted.erase(asked);
        // Only the first entry of a name is ever read: a later one would
        // take its files' place.
        if (!extracted.insert(e.name).second) {
            sayLine(kProgram, "note: entry " + std::to_string(r) + " \"" + printableName(e.name) +
                                  "\" is not extracted: the name is given twice; only the "
                                  "first is ever read");
            continue;
        }
        const std::string nameProblem = extractNameProblem(e.name);
        if (!nameProblem.empty()) {
            status = fail("\"" + printableName(e.name) + "\" is not extracted: " + nameProblem);
            continue;
        }
        if (!e.readable) {
            status = fail("\"" + printableName(e.name) +
                          "\" cannot be extracted (see vornitch-pak verify)");
            continue;
        }
        const std::vector<std::uint8_t> bytes(
            archive.begin() + static_cast<long>(e.offset),
            archive.begin() + static_cast<long>(e.offset + e.size));
        const std::filesystem::path base = to / pathFromUtf8(e.name);
        if (!writeBytes(utf8FromPath(base), bytes, error)) {
            status = fail(error);
            continue;
        }
        // The picture as the demo shows it: the stored rows as they are.
        std::vector<std::uint16_t> pixels(static_cast<std::size_t>(e.width) *
                                          static_cast<std::size_t>(e.height));
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<std::uint16_t>(bytes[18 + 2 * i] | bytes[19 + 2 * i] << 8);
        std::filesystem::path pngPath = base;
        pngPath.replace_extension(".png");
        if (!writePng(
                utf8FromPath(pngPath),
                rgbFrom555(pixels.data(), static_cast<int>(e.width), static_cast<int>(e.height)),
                error))
            status = fail(error);
    }
    for (const std::string& missing : wanted) status = fail("no entry named \"" + missing + "\"");
    return status;
}

// A TGA or PNG file as the TGA entry it becomes (a PNG converted to 16-bit
// 5:5:5). False, with `error` naming the file, when it cannot be one.
bool readPicture(const std::string& file, std::vector<std::uint8_t>& tga, std::string& error) {
    std::string extension = utf8FromPath(pathFromUtf8(file).extension());
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    DecodedTga image;
    if (extension == ".png") {
        RgbImage rgb;
        if (!readPng(file, rgb, error, kMaxPicturePixels)) return false;
        const std::string problem = pictureSizeProblem(static_cast<std::uint64_t>(rgb.width),
                                                       static_cast<std::uint64_t>(rgb.height));
        if (!problem.empty()) {
            error = file + ": " + problem;
            return false;
        }
        image.width = rgb.width;
        image.height = rgb.height;
        image.pixels555 = pixels555From(rgb);
    } else if (extension == ".tga") {
        std::vector<std::uint8_t> bytes;
        bool cut = false;
        if (!readBytesUpTo(file, kMaxTgaFileBytes, bytes, cut, error)) return false;
        if (cut) {
            error = file + " is longer than any TGA picture an archive can hold (" +
                    std::to_string(kMaxTgaFileBytes) + " bytes)";
            return false;
        }
        if (!decodeTga(bytes, image, error)) {
            error = file + ": " + error;
            return false;
        }
    } else {
        error = file + ": not a .tga or .png file";
        return false;
    }
    tga = makeTga(image.width, image.height, image.pixels555);
    return true;
}

// `index` and `archive` written in place of o.index and o.archive together;
// what the presentation will miss in them is said.
int writePak(const Options& o, const std::vector<std::uint8_t>& index,
             const std::vector<std::uint8_t>& archive) {
    std::string error;
    // Both complete before either replaces what is there.
    if (!writeFilesTogether({{o.index, &index}, {o.archive, &archive}}, error)) return fail(error);
    // Written as asked; what the presentation will miss in it is said all the same.
    for (const std::string& problem : inspectPak(index, archive).presentationProblems)
        sayLine(kProgram, "note: " + problem);
    return 0;
}

int build(const Options& o) {
    if (o.names.empty()) return fail("build needs at least one TGA or PNG file");
    std::error_code ec;
    for (const std::string& existing : {o.index, o.archive})
        if (!o.force && std::filesystem::exists(pathFromUtf8(existing), ec))
            return fail(existing + " is already there; --force replaces it");
    std::vector<PakBuildEntry> entries;
    std::string error;
    for (const std::string& file : o.names) {
        std::vector<std::uint8_t> tga;
        if (!readPicture(file, tga, error)) return fail(error);
        std::filesystem::path name = pathFromUtf8(file).filename();
        name.replace_extension(".tga");
        entries.push_back({utf8FromPath(name), std::move(tga)});
    }
    std::vector<std::uint8_t> index, archive;
    if (!buildPak(entries, index, archive, error)) return fail(error);
    return writePak(o, index, archive);
}

int replace(const Options& o) {
    if (o.names.size() != 2) return fail("replace needs the entry's NAME and a TGA or PNG FILE");
    const std::string& name = o.names[0];
    LoadedPak pak;
    std::string error;
    if (!load(o, pak, error)) return fail(error);
    const PakInspection inspection = inspectPak(pak.index, pak.archive);
    std::vector<PakBuildEntry> entries;
    bool found = false;
    std::size_t replaced = 0;
    for (const InspectedEntry& e : inspection.entries) {
        PakBuildEntry entry{e.name, {}};
        if (e.name == name && !found) {
            found = true;
            replaced = entries.size();
            if (!readPicture(o.names[1], entry.bytes, error)) return fail(error);
        } else {
            // Every other entry as stored, byte for byte, within the archive.
            const std::uint64_t end =
                std::min<std::uint64_t>(e.offset + e.size, pak.archive.size());
            const std::uint64_t begin = std::min<std::uint64_t>(e.offset, end);
            entry.bytes.assign(pak.archive.begin() + static_cast<long>(begin),
                               pak.archive.begin() + static_cast<long>(end));
        }
        entries.push_back(std::move(entry));
    }
    if (!found) return fail("no entry named \"" + printableName(name) + "\" in " + o.index);
    std::vector<std::uint8_t> index, archive;
    if (!buildPak(entries, index, archive, error)) return fail(error);
    // A picture verify would refuse in that place (a whole-frame picture
    // of another size, say) is refused before anything is written.
    const InspectedEntry made = inspectPak(index, archive).entries[replaced];
    if (!made.problems.empty())
        return fail(o.names[1] + " cannot replace \"" + printableName(name) +
                    "\": " + made.problems.front() + "; nothing is written");
    return writePak(o, index, archive);
}

int verify(const Options& o) {
    LoadedPak pak;
    std::string error;
    if (!load(o, pak, error)) return fail(error);
    const PakInspection inspection = inspectPak(pak.index, pak.archive);
    for (const std::string& problem : inspection.problems) sayLine(kProgram, problem);
    if (!inspection.problems.empty()) return 1;
    printText(stdout,
              "%zu entries, all readable; the thirteen pictures the demo asks for are there\n",
              inspection.entries.size());
    return 0;
}

const char* commandHelp(const std::string& command) {
    if (command == "list") return "usage: vornitch-pak list [--index FILE] [--archive FILE]\n";
    if (command == "extract")
        return "usage: vornitch-pak extract [--index FILE] [--archive FILE] [--to DIR]\n"
               "                           [NAME...]\n"
               "Writes each entry (or each one named) to DIR as NAME (the TGA as stored) and\n"
               "as a PNG of the same stem, showing the picture as the demo does.\n";
    if (command == "build")
        return "usage: vornitch-pak build [--force] [--index FILE] [--archive FILE] FILE...\n"
               "Names longer than twelve characters, names with '*' and a name given twice are\n"
               "refused; nothing is written then. An index or archive already there is replaced\n"
               "only with --force. Both files are written under temporary names and take the\n"
               "place of the old pair only once both are complete. The pictures the\n"
               "presentation asks for and does not find in the new archive (missing, or not\n"
               "320 x 200 where it needs a whole frame) are named, one line each.\n";
    if (command == "replace")
        return "usage: vornitch-pak replace [--data DIR | --index FILE --archive FILE]\n"
               "                           NAME FILE\n"
               "Puts the picture in FILE (TGA, or PNG converted to 16-bit 5:5:5) in the place\n"
               "of the entry NAME, every other entry kept byte for byte, with the checks of\n"
               "build. A picture verify would refuse in that place (cmap2.tga of a size other\n"
               "than 320 x 200, say) is refused, and nothing is written. The new index and\n"
               "archive are written under temporary names and take the place of the old pair\n"
               "only once both are complete.\n";
    if (command == "verify")
        return "usage: vornitch-pak verify [--index FILE] [--archive FILE]\n"
               "Exits with status 1 and one line per problem when anything is wrong.\n";
    return kUsage;
}

}  // namespace

int main(int argc, char** argv) {
    useUtf8Arguments(argc, argv);
    const bool ownConsole = holdOwnConsoleAtExit();
    if (argc < 2) {
        writeText(stderr, std::string(kUsage) + (ownConsole ? ownConsoleHint(kProgram) : ""));
        return 2;
    }
    Options o;
    o.command = argv[1];
    if (o.command == "--help" || o.command == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (o.command == "--version") {
        std::fputs(versionText(kProgram).c_str(), stdout);
        return 0;
    }
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            o.help = true;
        } else if (arg == "--force" && o.command == "build") {
            o.force = true;
        } else if (arg == "--index" || arg == "--archive" || arg == "--to" || arg == "--data") {
            if (i + 1 >= argc) return fail(arg + " needs a value");
            // An empty name would quietly mean the default file or folder.
            if (argv[i + 1][0] == '\0') return fail(arg + " needs a non-empty name");
            (arg == "--index"     ? o.index
             : arg == "--archive" ? o.archive
             : arg == "--data"    ? o.data
                                  : o.to) = argv[++i];
        } else if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
            return fail("unknown option " + arg);
        } else {
            o.names.push_back(arg);
        }
    }
    if (o.help) {
        std::fputs(commandHelp(o.command), stdout);
        return 0;
    }
    const struct {
        const char* name;
        int (*run)(const Options&);
    } commands[] = {{"list", list},
                    {"extract", extract},
                    {"build", build},
                    {"verify", verify},
                    {"replace", replace}};
    for (const auto& command : commands) {
        if (o.command != command.name) continue;
        // list and verify take no names: one given would be passed over.
        if ((o.command == "list" || o.command == "verify") && !o.names.empty())
            return fail(o.command + " takes no names: " + printableName(o.names.front()));
        std::string error;
        if (!archiveFiles(o, o.command != "build", error)) return fail(error);
        return command.run(o);
    }
    sayLine(kProgram, "unknown command " + o.command);
    writeText(stderr, kUsage);
    return 2;
}
