// A command line, through the one options table as each program reads it
// (vornitch, vornitch-capture and the page's two): the first byte picks the
// program, the rest are its words, separated by NUL bytes. Whatever is
// taken must travel: the run it describes, written as arguments and read
// again, and written as the page's address and read again, is the same run.
// Where the window would write a log, the words go through its output (in
// a scratch folder, under a name of ours) and must come back whole.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_entries.h"
#include "media/text_output.h"
#include "programs/shell/program_options.h"
#include "programs/shell/run_description.h"
#include "scratch_folder.h"

namespace {

RunDescription readBack(Program program, const std::vector<std::string>& words) {
    std::vector<const char*> argv{"program"};
    for (const std::string& word : words) argv.push_back(word.c_str());
    ProgramOptions options;
    std::string error;
    fuzzRequire(parseProgramOptions(program, static_cast<int>(argv.size()), argv.data(), options,
                                    error) == OptionsParse::Run,
                "a run's own arguments were refused");
    return options.run;
}

}  // namespace

void fuzzProgramOptions(const std::uint8_t* bytes, std::size_t byteCount) {
    if (byteCount == 0) return;
    const Program program = static_cast<Program>(bytes[0] % 4);
    std::vector<std::string> words;
    std::string word;
    for (std::size_t i = 1; i < byteCount; ++i) {
        if (bytes[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(bytes[i]);
        }
    }
    if (byteCount > 1) words.push_back(word);
    std::vector<const char*> argv{"program"};
    for (const std::string& w : words) argv.push_back(w.c_str());
    ProgramOptions options;
    std::string error;
    const OptionsParse parse =
        parseProgramOptions(program, static_cast<int>(argv.size()), argv.data(), options, error);
    if (parse == OptionsParse::Error) {
        fuzzRequire(!error.empty() && error.find('\n') == std::string::npos,
                    "a refusal is not one line");
        return;
    }
    if (parse != OptionsParse::Run) return;
    if (program == Program::Live && !options.logFile.empty()) {
        const std::string path = writeScratchFile("live.tsv", {}) + ".log";
        TextOutput log;
        std::string text;
        fuzzRequire(openTextOutput(log, path, true, error), "the log could not be made");
        for (const std::string& w : words) {
            fuzzRequire(writeTextOutput(log, w + "\n", error), "the log could not be written");
            text += w + "\n";
        }
        fuzzRequire(finishTextOutput(log, error), "the log could not be finished");
        std::ifstream in(path, std::ios::binary);
        fuzzRequire(std::string(std::istreambuf_iterator<char>(in), {}) == text,
                    "the log does not hold what was written");
    }
    const RunDescription& run = options.run;
    fuzzRequire(readBack(program, runArguments(run)) == run,
                "a run written as arguments reads back as another");
    RunDescription page = run;
    page.dataFolder.clear();
    std::vector<std::string> kept;
    for (const std::string& entry : soundEntries(page.sound))
        if (entry != "saved") kept.push_back(entry);
    page.sound.clear();
    for (const std::string& entry : kept) page.sound += (page.sound.empty() ? "" : ",") + entry;
    RunDescription fromQuery;
    fuzzRequire(readRunQuery(runQuery(page), {}, fromQuery, error) && fromQuery == page,
                "a run written as the page's address reads back as another");
}
