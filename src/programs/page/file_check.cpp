// The page's check of a data file a visitor drops, before it is used: the
// song as the sound kit loads it, the index and the archive walked as
// vornitch-pak verify walks them, each with the others it would run with.
// The page calls it with the three files as they would be after the drop
// and shows the one line it returns; an empty line: the file passes.
#include <emscripten.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "assets/pak_inspect.h"
#include "platform/console.h"
#include "platform/program_about.h"
#include "sequence/data_files.h"
#include "soundkit/kit.h"
#include "soundkit/kit_stream.h"
#include "soundkit/xm_header.h"

namespace {

std::vector<std::uint8_t> bytesOf(const std::uint8_t* bytes, int count) {
    if (bytes == nullptr || count <= 0) return {};
    return std::vector<std::uint8_t>(bytes, bytes + count);
}

std::string songProblem(std::vector<std::uint8_t> song) {
    // A song cut short is named as such, whether or not the player would
    // take what is left of it.
    if (xmCutShort(song.data(), song.size()))
        return "cut short: its " + std::to_string(song.size()) +
               " bytes end before the patterns, instruments and samples it declares";
    MemoryStream stream(std::move(song));
    KitModule module;
    const int loaded = loadModule(module, stream);
    freeModule(module);
    return loaded == kKitOk ? "" : kitErrorText(loaded);
}

std::string archiveProblem(const std::vector<std::uint8_t>& index,
                           const std::vector<std::uint8_t>& archive) {
    const PakInspection inspection = inspectPak(index, archive);
    if (inspection.problems.empty()) return "";
    std::string problem = inspection.problems.front();
    if (inspection.problems.size() > 1)
        problem += " (and " + std::to_string(inspection.problems.size() - 1) + " more)";
    return problem;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* vornitch_web_check_file(
    const char* name, const std::uint8_t* song, int songBytes, const std::uint8_t* index,
    int indexBytes, const std::uint8_t* archive, int archiveBytes) {
    static std::string line;
    std::string problem;
    if (std::strcmp(name, kSongFileName) == 0)
        problem = songProblem(bytesOf(song, songBytes));
    else
        problem = archiveProblem(bytesOf(index, indexBytes), bytesOf(archive, archiveBytes));
    line = problem.empty() ? ""
                           : programLine(kLiveProgramName,
                                         std::string(name) + ": " + problem + "; it is not used");
    return line.c_str();
}
