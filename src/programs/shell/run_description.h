// run_description.h - a run of the presentation as it travels: on a command
// line, in the page's address, in the page's video job. The same fields in
// every form, so a run watched in one place plays frame for frame in another.
//
// Usage:
//     RunDescription run;                        // from a command line
//     if (!readRunOptions(...)) ...              // program_options.h
//     DemoRun demo;
//     if (!describeDemoRun(run, demo, error)) ...  // refused: `error`, one line
//     const DemoOutcome outcome = runDemo(demo);
//     const RunDescription played = outcome.played;
//     std::puts(runCommandLine("vornitch-capture", played, platformCommandShell()).c_str());
//     const std::string link = "?" + runQuery(played);  // and readRunQuery(link, ...)
//
// Each form has one writer and one reader: runArguments and the options table
// (program_options.h) for a command line, runQuery and readRunQuery for an
// address and the page's video job.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/command_shell.h"

struct RunDescription {
    std::string dataFolder;                        // --data; empty: found (data_folder.h)
    std::optional<std::uint32_t> seed;             // --seed; none: the time
    std::optional<std::uint64_t> introFrames;      // --intro-frames: the intro's frames, 1 or more
    std::optional<std::uint64_t> mainSceneFrames;  // --main-frames: the scene ends at this top
    std::optional<std::uint64_t> keyAt;            // --key-at: a key at this main-scene frame
    std::optional<bool> calm;                      // --calm, --exact; none: as remembered
    // --sound: "saved" (the settings vornitch remembers) and KEY=VALUE
    // entries over them, separated by commas; empty: the defaults.
    std::string sound;
};

bool operator==(const RunDescription& a, const RunDescription& b);
inline bool operator!=(const RunDescription& a, const RunDescription& b) {
    return !(a == b);
}

// The description as command-line arguments, in the options' order:
// "--seed", "7", "--intro-frames", "815", ..., "--data", FOLDER.
std::vector<std::string> runArguments(const RunDescription& run);

// `words` as one command line of `shell`, each quoted so that the shell hands
// the program exactly these words.
std::string commandLine(const std::vector<std::string>& words, CommandShell shell);

// `program` and the run's arguments as one command line of `shell`.
std::string runCommandLine(const std::string& program, const RunDescription& run,
                           CommandShell shell);

// The description as the query of the page's address (without its "?"):
// seed=7&intro-frames=815&main-frames=100&calm=yes&rate=22050, each value
// percent-encoded. The data folder is left out: the page has its own.
std::string runQuery(const RunDescription& run);

// One field from its text, by its option's name without the dashes: seed,
// intro-frames, main-frames, key-at, sound, data (the switches --calm and
// --exact set `calm` directly). Numbers are digits only. A "calm=yes|no"
// among the sound entries is the run's calm. False: `error` is one line,
// beginning with `label` (how the field was named: "--seed", "seed=x:").
bool takeRunField(const std::string& name, const std::string& value, const std::string& label,
                  RunDescription& run, std::string& error);

// What the fields say together: false, with `error`, for --key-at beside
// --main-frames (both end the main scene).
bool checkRunFields(const RunDescription& run, std::string& error);

// A whole number as every option writes one: digits only (no sign, no
// blank), at most `max`. False, and `value` as it was, for anything else.
bool readWholeNumber(const std::string& text, std::uint64_t max, std::uint64_t& value);

// The entries of a --sound value, in their order.
std::vector<std::string> soundEntries(const std::string& sound);

// The KEY=VALUE entries of an address's query ("?" first or not), as written,
// in their order; empty ones left out.
std::vector<std::string> queryEntries(const std::string& query);

// Reads what runQuery writes (and a link's settings, KEY=VALUE of the sound
// settings each on its own). A key the page keeps for itself (`pageKeys`)
// is passed over. False, with `error` naming the first key that cannot be
// taken, on one line; `run` is then left as it was.
bool readRunQuery(const std::string& query, const std::vector<std::string>& pageKeys,
                  RunDescription& run, std::string& error);
