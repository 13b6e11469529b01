// vornitch-man-page: a man page from its source, at build time. The source's
// "@OPTION --name@" lines become each option's entry as the options table
// has it (program_options.h), with its help where the source says no more
// of it; "@VERSION@" becomes the version. A source that leaves out one of
// the program's options, or names one it does not take, stops the build,
// so the page and --help cannot drift apart.
//
//     vornitch-man-page vornitch|vornitch-capture SOURCE OUTPUT VERSION
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/program_about.h"
#include "programs/shell/program_options.h"

namespace {

int fail(const std::string& line) {
    sayLine("vornitch-man-page", line);
    return 1;
}

bool optionLine(const std::string& line, std::string& name) {
    if (line.size() < 10 || line.rfind("@OPTION ", 0) != 0 || line.back() != '@') return false;
    name = line.substr(8, line.size() - 9);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) return fail("usage: vornitch-man-page PROGRAM SOURCE OUTPUT VERSION");
    const std::string programName = argv[1];
    if (programName != kLiveProgramName && programName != kCaptureProgramName)
        return fail("no options table for " + programName);
    const Program program = programName == kLiveProgramName ? Program::Live : Program::Capture;
    std::ifstream in(argv[2]);
    if (!in) return fail(std::string("cannot read ") + argv[2]);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);

    const std::vector<std::string> taken = programOptionNames(program);
    const std::set<std::string> wanted(taken.begin(), taken.end());
    std::set<std::string> listed;
    std::ostringstream page;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        std::string name;
        if (optionLine(line, name)) {
            if (wanted.count(name) == 0)
                return fail(std::string(argv[2]) + ": " + programName + " has no option " + name);
            if (!listed.insert(name).second)
                return fail(std::string(argv[2]) + ": " + name + " is listed twice");
            std::string next;
            const bool saysMore = i + 1 < lines.size() && !optionLine(lines[i + 1], next) &&
                                  lines[i + 1].rfind(".SH", 0) != 0 &&
                                  lines[i + 1].rfind(".PP", 0) != 0;
            page << manPageOption(name, !saysMore);
            continue;
        }
        for (std::size_t at = line.find("@VERSION@"); at != std::string::npos;
             at = line.find("@VERSION@"))
            line.replace(at, 9, argv[4]);
        page << line << "\n";
    }
    for (const std::string& name : taken)
        if (listed.count(name) == 0)
            return fail(std::string(argv[2]) + " leaves out " + programName + "'s option " + name);
    std::ofstream out(argv[3], std::ios::binary);
    out << page.str();
    out.close();
    if (!out) return fail(std::string("cannot write ") + argv[3]);
    return 0;
}
