// page_run.h - what the page's program makes of what the page hands it: the
// settings a link asks for, the run the page starts (the address's
// description with the settings panel's choices, as the query --run takes)
// and the presentation's run from the program's arguments
// ("--data FOLDER --run QUERY [--nosound]", program_options.h). Plain C++,
// so that it builds and is tested on every system; page/main.cpp hands it
// to the page.
//
// Usage:
//     const std::string query = pageRunQuery(panelText, location.search, randomSeed);
//     ... main(--data FOLDER --run query) ...
//     DemoRun run = pageDemoRun(options);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "programs/shell/program_options.h"
#include "sequence/demo.h"

// The settings a link asks for (its sound settings and calm) as lines the
// settings panel takes (web_setup.cpp, vornitch_setup_take); "" for an
// address without any. Each entry of the address that cannot be read is
// left out, and said in `problems`: one line each, without the program's
// name, naming the entry and what it should be ("amplify=9999: amplify
// takes 0 to 800 %"). The rest is taken, unless its entries cannot stand
// together (a key and a set length of the main scene): then nothing is.
std::string pageLinkSettings(const std::string& linkQuery, std::vector<std::string>& problems);

// The run the page starts: the address's description (`linkQuery`, without
// the entries pageLinkSettings leaves out) with the panel's choices
// (`panelText`, web_setup.cpp) as its sound settings and calm, as the query
// --run takes. Without a seed in the address, `pageSeed`.
std::string pageRunQuery(const std::string& panelText, const std::string& linkQuery,
                         std::uint32_t pageSeed);

// The presentation's run of the page's options: its data folder, the run
// --run describes, its sound settings (--nosound: the silent device) and no
// setup page (the panel is the page's own).
DemoRun pageDemoRun(const ProgramOptions& options);
