#include "assets/pak_inspect.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>

#include "assets/pak_index.h"
#include "assets/pak_picture.h"
#include "assets/picture_names.h"
#include "assets/tga_header.h"
#include "graphics/frame_geometry.h"

std::string printableName(const std::string& name) {
    std::string shown;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            shown += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        }
    }
    return shown;
}

std::string listLine(const InspectedEntry& e) {
    const std::string size =
        e.hasHeader ? std::to_string(e.width) + " x " + std::to_string(e.height) : "-";
    const std::string mark =
        e.readable || e.problems.empty() ? "" : "  (unreadable: " + e.problems.back() + ")";
    char head[64];
    std::snprintf(head, sizeof head, " %10u %10llu  ", e.size,
                  static_cast<unsigned long long>(e.offset));
    std::string name = printableName(e.name);
    if (name.size() < 12) name.resize(12, ' ');
    return name + head + size + mark + "\n";
}

namespace {

// Names that Windows takes for a device in any folder, with any extension
// ("nul.tga" is NUL too).
bool isWindowsDeviceName(const std::string& name) {
    std::string stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (stem == device) return true;
    return stem.size() == 4 && (stem.rfind("COM", 0) == 0 || stem.rfind("LPT", 0) == 0) &&
           stem[3] >= '1' && stem[3] <= '9';
}

}  // namespace

// An archive made on one system is extracted on another, so every system
// refuses what would leave --to or land elsewhere on any of them.
std::string extractNameProblem(const std::string& name) {
    if (name.empty()) return "it has no name";
    if (name.find('\0') != std::string::npos) return "its name holds a NUL byte";
    if (name.find('/') != std::string::npos) return "its name holds a '/'";
    if (name.find('\\') != std::string::npos) return "its name holds a '\\'";
    if (name.find(':') != std::string::npos) return "its name holds a ':' (a drive or a stream)";
    if (name == "." || name == "..") return "its name is a folder's";
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || std::strchr("<>\"|?*", c) != nullptr)
            return "its name holds a character Windows does not allow in a file name";
    if (name.back() == '.' || name.back() == ' ')
        return "its name ends in a dot or a blank, which Windows drops";
    if (isWindowsDeviceName(name)) return "its name is a Windows device's";
    return "";
}

namespace {

const PictureName* presentationPicture(const std::string& name) {
    for (const PictureName& picture : kPictureNames)
        if (name == picture.fileName) return &picture;
    return nullptr;
}

}  // namespace

PakInspection inspectPak(const std::vector<std::uint8_t>& index,
                         const std::vector<std::uint8_t>& archive) {
    PakInspection result;
    std::uint64_t offset = 0;
    std::set<std::string> seen;
    const std::size_t records = index.size() / kPakRecordBytes;
    if (index.empty()) result.problems.push_back("index.dat is empty: it names no picture");
    if (index.size() % kPakRecordBytes != 0)
        result.problems.push_back("index.dat ends in a partial record of " +
                                  std::to_string(index.size() % kPakRecordBytes) +
                                  " bytes, which is never read");
    for (std::size_t r = 0; r < records; ++r) {
        const PakIndexEntry record = readPakRecord(index.data() + r * kPakRecordBytes);
        InspectedEntry e;
        std::size_t length = kPakNameBytes;
        while (length > 0 && record.name[length - 1] == '*') --length;
        e.name.assign(record.name, length);
        e.size = record.size;
        e.offset = offset;
        offset += e.size;
        const std::string where =
            "entry " + std::to_string(r) + " \"" + printableName(e.name) + "\"";
        // Each problem of the entry, kept with it and in the whole list.
        auto problem = [&](const std::string& what, bool ofThePresentation = false) {
            e.problems.push_back(what);
            (ofThePresentation ? result.presentationProblems : result.problems)
                .push_back(where + ": " + what);
        };
        if (e.name.find('*') != std::string::npos) problem("'*' inside the name");
        if (e.name.find('\0') != std::string::npos) problem("the name holds a NUL byte");
        const bool firstOfItsName = seen.insert(e.name).second;
        if (!firstOfItsName) problem("the name is given twice; only the first is ever read");
        const PakPictureSpan span = pakPictureAt(archive.data(), archive.size(), e.offset);
        if (!span.hasHeader || e.size < kTgaHeaderBytes) {
            problem("no full image header inside the archive");
        } else {
            const TgaHeader& header = span.header;
            e.hasHeader = true;
            e.width = storedWidth(header);
            e.height = storedHeight(header);
            const std::string size = std::to_string(e.width) + " x " + std::to_string(e.height);
            if (!hasUsableSize(span))
                problem("size " + size);
            else if (kTgaHeaderBytes + span.pixelBytes > e.size)
                problem(size + " pixels do not fit its " + std::to_string(e.size) + " bytes");
            else if (e.offset + e.size > archive.size())
                problem("runs past the end of the archive");
            else
                e.readable = true;
            // The first record of a name is the one the presentation reads.
            const PictureName* picture = presentationPicture(e.name);
            if (e.readable && firstOfItsName && picture != nullptr && picture->fullFrame &&
                (e.width != static_cast<unsigned>(kFrameWidth) ||
                 e.height != static_cast<unsigned>(kFrameHeight)))
                problem("the picture is " + size + "; the presentation needs it " +
                            std::to_string(kFrameWidth) + " x " + std::to_string(kFrameHeight),
                        true);
            if (header.idLength != 0 || header.colorMapType != 0 || header.imageType != 2 ||
                header.pixelDepth != 16)
                problem("not a plain 16-bit uncompressed TGA, which is all the reader takes");
        }
        result.entries.push_back(e);
    }
    if (offset < archive.size() && !index.empty())
        result.problems.push_back("the archive holds " + std::to_string(archive.size() - offset) +
                                  " bytes after its last entry");
    for (const PictureName& picture : kPictureNames)
        if (seen.count(picture.fileName) == 0)
            result.presentationProblems.push_back(std::string("\"") + picture.fileName +
                                                  "\", which the demo asks for, is missing");
    result.problems.insert(result.problems.end(), result.presentationProblems.begin(),
                           result.presentationProblems.end());
    return result;
}
