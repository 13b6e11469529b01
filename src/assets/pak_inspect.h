// pak_inspect.h - reading an index and an archive as a whole, entry by
// entry, with every problem found on the way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct InspectedEntry {
    std::string name;  // without the '*' padding, as stored (it may hold any byte)
    std::uint32_t size = 0;
    std::uint64_t offset = 0;
    bool hasHeader = false;  // its whole image header lies inside the archive
    unsigned width = 0;      // as the header stores them, 0 to 65535
    unsigned height = 0;
    bool readable = false;              // header and pixel block lie inside the archive
    std::vector<std::string> problems;  // what verify says of this entry, without its name
};

struct PakInspection {
    std::vector<InspectedEntry> entries;
    std::vector<std::string> problems;  // everything found, the two kinds below included
    // What the presentation asks for and does not find: a picture missing,
    // or one it shows as a whole frame of another size.
    std::vector<std::string> presentationProblems;
};

PakInspection inspectPak(const std::vector<std::uint8_t>& index,
                         const std::vector<std::uint8_t>& archive);

// The line list prints of `e` (ending in '\n'): name, size, offset, and
// width x height, or "-" where the archive holds no header for it; an entry
// verify refuses is marked with why.
std::string listLine(const InspectedEntry& e);

// `name` fit to print: a byte outside printable ASCII (a NUL, say) as \xNN.
std::string printableName(const std::string& name);

// Why an entry of this name cannot become a file in the folder it is
// extracted to, on this system or another: empty, a folder's name, a path
// separator, a drive, a NUL byte or a character Windows refuses in it, a
// dot or blank at its end, or a Windows device's name (CON, nul.tga, COM1);
// empty when it can.
std::string extractNameProblem(const std::string& name);
