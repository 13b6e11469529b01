// option_words.h - a program's command line read through the options table
// from the words a test gives (the program's own name is put before them).
#pragma once

#include <string>
#include <vector>

#include "programs/shell/program_options.h"

inline OptionsParse parseWords(Program program, const std::vector<std::string>& words,
                               ProgramOptions& options, std::string& error) {
    std::vector<const char*> argv{"program"};
    for (const std::string& w : words) argv.push_back(w.c_str());
    return parseProgramOptions(program, static_cast<int>(argv.size()), argv.data(), options, error);
}
