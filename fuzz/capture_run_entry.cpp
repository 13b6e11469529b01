// The whole capture, in-process: the default data folder with edits made to
// its index records, picture headers and song fields, run through the
// capture's own run (captureRun, the headless platform, the sound rendered
// on the virtual clock) with a key early in the main scene. The input is
//     byte 0        the seed
//     byte 1        the main-scene frame of the key (modulo 16)
//     then          edits of 7 bytes each (at most 16), applied in turn:
//       byte 0      what is edited (low 3 bits, modulo 5), and how wide
//                   the value written is (bits 4..5: 1, 2 or 4 bytes)
//       bytes 1..2  where (little-endian)
//       bytes 3..6  the value (little-endian)
//     what:  0  index.dat, at `where` modulo its length
//            1  a picture's 18-byte header: entry `where` >> 8 of the index
//               as made, byte `where` & 0xFF modulo 18
//            2  the song's header fields and order table (bytes 60..335)
//            3  the song anywhere (`where` spread over its length)
//            4  one file (`where` modulo 3: index, archive, song) cut to
//               `value` / 65536 of its length
// The run must end, with status 0 and its closing run through, and present
// its frames in order.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "assets/pak_index.h"
#include "build_paths.h"
#include "fuzz_entries.h"
#include "fuzz_input.h"
#include "platform/file_bytes.h"
#include "programs/capture/capture_session.h"
#include "scratch_folder.h"

namespace {

constexpr std::size_t kEditBytes = 7;
constexpr std::size_t kMostEdits = 16;
constexpr std::size_t kTgaHeaderBytes = 18;
constexpr std::size_t kSongHeaderStart = 60;  // the header size field
constexpr std::size_t kSongHeaderEnd = 336;   // past the order table

std::vector<std::uint8_t> readDataFile(const char* name) {
    const std::string path = std::string(buildPaths::dataDir) + "/" + name;
    FileRefusal refusal = FileRefusal::None;
    std::FILE* file = openRegularFile(path.c_str(), refusal);
    fuzzRequire(file != nullptr, "the default data is missing (build the target default_assets)");
    std::vector<std::uint8_t> bytes;
    bool cut = false;
    const bool read = readAtMost(file, 64u << 20, bytes, cut);
    std::fclose(file);
    fuzzRequire(read && !cut, "the default data cannot be read");
    return bytes;
}

const DemoDataBytes& defaultData() {
    static const DemoDataBytes data{readDataFile("rirare.xm"), readDataFile("index.dat"),
                                    readDataFile("gfx.pak")};
    return data;
}

// Where each entry of the default archive begins, from its index.
const std::vector<std::size_t>& defaultEntryOffsets() {
    static const std::vector<std::size_t> offsets = [] {
        std::vector<std::size_t> made;
        const std::vector<std::uint8_t>& index = defaultData().index;
        std::size_t at = 0;
        for (std::size_t r = 0; r + kPakRecordBytes <= index.size(); r += kPakRecordBytes) {
            made.push_back(at);
            at += readPakRecord(index.data() + r).size;
        }
        return made;
    }();
    return offsets;
}

void writeValue(std::vector<std::uint8_t>& file, std::size_t at, std::uint32_t value,
                std::size_t width) {
    for (std::size_t i = 0; i < width && at + i < file.size(); ++i)
        file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void applyEdit(DemoDataBytes& data, std::uint8_t what, std::uint16_t where, std::uint32_t value) {
    const std::size_t width = std::size_t{1} << ((what >> 4) & 3) % 3;
    switch ((what & 7) % 5) {
        case 0:
            if (!data.index.empty())
                writeValue(data.index, where % data.index.size(), value, width);
            break;
        case 1: {
            const std::vector<std::size_t>& offsets = defaultEntryOffsets();
            if (offsets.empty()) break;
            const std::size_t entry = (where >> 8) % offsets.size();
            writeValue(data.archive, offsets[entry] + (where & 0xFF) % kTgaHeaderBytes, value,
                       width);
            break;
        }
        case 2:
            writeValue(data.song, kSongHeaderStart + where % (kSongHeaderEnd - kSongHeaderStart),
                       value, width);
            break;
        case 3:
            writeValue(data.song, std::size_t{where} * data.song.size() / 65536u, value, width);
            break;
        case 4: {
            std::vector<std::uint8_t>* files[] = {&data.index, &data.archive, &data.song};
            std::vector<std::uint8_t>& file = *files[where % 3];
            file.resize(file.size() * (value & 0xFFFF) / 65536u);
            break;
        }
    }
}

}  // namespace

void fuzzCaptureRun(const std::uint8_t* bytes, std::size_t byteCount) {
    FuzzInput in{bytes, byteCount};
    ProgramOptions options;
    options.run.seed = takeByte(in);
    options.run.keyAt = takeByte(in) % 16u;
    DemoDataBytes data = defaultData();
    for (std::size_t edit = 0; edit < kMostEdits && in.left >= kEditBytes; ++edit) {
        const std::uint8_t what = takeByte(in);
        const std::uint16_t where = takeWord(in);
        const std::uint32_t low = takeWord(in);
        applyEdit(data, what, where, low | std::uint32_t{takeWord(in)} << 16);
    }

    std::uint64_t frames = 0;
    std::uint64_t lastUnits = 0;
    bool inOrder = true;
    DemoRun run = captureRun(
        options, [](const std::uint8_t*, std::size_t) {},
        [&](const DemoFrame& frame) {
            inOrder = inOrder && frame.index == frames && frame.timeUnits >= lastUnits;
            lastUnits = frame.timeUnits;
            ++frames;
        });
    run.dataBytes = std::move(data);
    const DemoOutcome outcome = runDemo(run);
    fuzzRequire(inOrder, "the capture presented its frames out of order");
    fuzzRequire(outcome.finished && !outcome.quit,
                "the capture did not run to the end of its closing");
}
