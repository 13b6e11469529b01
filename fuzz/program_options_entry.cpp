// A command line, through the one options table as each program reads it
// (vornitch, vornitch-capture and the page's two): the first byte picks the
// program, the rest are its words, separated by NUL bytes. Whatever is
// taken must travel: the run it describes, written as arguments and read
// again, and written as the page's address and read again, is the same run.
#include <string>
#include <vector>

#include "fuzz_entries.h"
#include "scratch_folder.h"
#include "sequence/program_options.h"
#include "sequence/run_description.h"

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
