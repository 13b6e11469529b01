/*
 * Reads a command line against one table of options, and builds the help text, the name list and
 * the man page entries from the same rows. An argument is looked up by name, checked against the
 * program's bit and the options already given, then handed to the reader in its row, which writes
 * into ProgramOptions. Only after the last argument are help and version answered, the page's
 * address laid over the run's fields, and the options checked against each other. The first
 * failure ends the parse with one line in the error string.
 */
#include "programs/shell/program_options.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/printable_text.h"

namespace {

// Which programs take an option.
constexpr unsigned kLive = 1u << static_cast<unsigned>(Program::Live);
constexpr unsigned kCapture = 1u << static_cast<unsigned>(Program::Capture);
constexpr unsigned kPage = 1u << static_cast<unsigned>(Program::Page);
constexpr unsigned kPageCapture = 1u << static_cast<unsigned>(Program::PageCapture);
// The values of Program count from 0 to 3, so the masks are 1, 2, 4 and 8; kEveryProgram is 15 and
// kDesktop 3. A new program needs its own bit here, or rows meant for every program would leave it
// out.
constexpr unsigned kEveryProgram = kLive | kCapture | kPage | kPageCapture;
constexpr unsigned kDesktop = kLive | kCapture;

unsigned programBit(Program program) {
    return 1u << static_cast<unsigned>(program);
}

// Takes the option's value (null for a switch) into the record; false with
// `error` when it cannot.
using OptionReader = bool (*)(const char* name, const char* value, ProgramOptions& options,
                              std::string& error);

// One row of the table. A row without a valueName hands its reader a null value, so that reader
// must not look at it. The text in excludes is compared with the names of options given earlier,
// so it has to be spelled exactly as the other row's name.
struct OptionSpec {
    const char* name;
    const char* valueName;  // null: a switch
    unsigned programs;
    OptionReader read;
    const char* help;      // lines separated by '\n', each at most 58 columns
    const char* excludes;  // an option that cannot stand beside this one, or null
};

// A value read into the run's description: the option's name without its dashes.
bool readRunField(const char* name, const char* value, ProgramOptions& o, std::string& error) {
    // Skipping two characters turns --seed into seed, the field's name, while the full name goes
    // along as the label, so that an error begins with the option as it was typed.
    return takeRunField(name + 2, value, name, o.run, error);
}

// Stores a name or an address as given. It reads the first character of the value, so only rows
// with a valueName may use it.
bool readName(const char* name, const char* value, ProgramOptions& o, std::string& error) {
    if (*value == '\0' && std::strcmp(name, "--run") != 0) {  // an address may have no query
        error = std::string(name) + " needs a non-empty name";
        return false;
    }
    // The conditional picks a field, not a copy, and the assignment writes to it. A name that is
    // not one of the first three lands in runQuery, so another option given this reader needs a
    // branch of its own.
    const std::string n = name;
    (n == "--out"     ? o.outDir
     : n == "--video" ? o.videoFile
     : n == "--log"   ? o.logFile
                      : o.runQuery) = value;
    return true;
}

bool readSwitch(const char* name, const char*, ProgramOptions& o, std::string&) {
    const std::string n = name;
    // calm gets a value only when one of the two is given; left unset, it says that the command
    // line made no choice, which is not the same as --exact.
    if (n == "--calm" || n == "--exact") o.run.calm = n == "--calm";
    static const struct {
        const char* name;
        bool ProgramOptions::*flag;
    } kSwitches[] = {{"--help", &ProgramOptions::help},
                     {"--version", &ProgramOptions::version},
                     {"--fullscreen", &ProgramOptions::fullscreen},
                     {"--nosound", &ProgramOptions::noSound},
                     {"--force", &ProgramOptions::force},
                     {"--lossless", &ProgramOptions::lossless},
                     {"--video-to-page", &ProgramOptions::videoToPage}};
    for (const auto& s : kSwitches)
        if (n == s.name) o.*s.flag = true;
    if (n == "--window") o.fullscreen = false;
    return true;
}

bool readEvery(const char*, const char* value, ProgramOptions& o, std::string& error) {
    std::uint64_t number = 0;
    // readWholeNumber takes digits only, so -1 and 2.5 fail there; it does accept 0, which has to
    // be refused apart.
    if (!readWholeNumber(value, std::numeric_limits<std::uint32_t>::max(), number) || number == 0) {
        error = "--every takes a whole number of 1 or more";
        return false;
    }
    o.every = number;
    return true;
}

bool readScale(const char*, const char* value, ProgramOptions& o, std::string& error) {
    std::uint64_t number = 0;
    // 0 is not accepted here because in o.scale it means that no scale was given. The upper bound
    // also makes the cast to int below lose nothing.
    if (!readWholeNumber(value, kMaxScale, number) || number == 0) {
        error = "--scale takes a whole number from 1 to " + std::to_string(kMaxScale);
        return false;
    }
    o.scale = static_cast<int>(number);
    return true;
}

bool readScaling(const char*, const char* value, ProgramOptions& o, std::string& error) {
    if (!parseDisplayScaling(value, o.scaling)) {
        error = "--scaling takes sharp, nearest or smooth";
        return false;
    }
    // Sharp is also the default, so the value alone cannot show that --scaling sharp was given;
    // checkTogether goes by this flag, and by rateGiven for --fps in the same way.
    o.scalingGiven = true;
    return true;
}

bool readRate(const char*, const char* value, ProgramOptions& o, std::string& error) {
    if (!parseFrameRate(value, o.videoRate)) {
        error = "--fps takes a rate from 1 to 70.086 (60, 59.94 or 30000/1001, say)";
        return false;
    }
    o.rateGiven = true;
    return true;
}

// clang-format off
const OptionSpec kOptions[] = {
    {"--fullscreen", nullptr, kLive, readSwitch,
     "start in fullscreen (Alt+Enter or F11 toggles it)", "--window"},
    {"--window", nullptr, kLive, readSwitch, "start in a window (the default)", "--fullscreen"},
    {"--data", "DIR", kEveryProgram, readRunField,
     "the folder of rirare.xm, index.dat and gfx.pak (else\n"
     "VORNITCH_DATA, the current folder, then the installed data)", nullptr},
    {"--nosound", nullptr, kLive | kPage, readSwitch, "no sound and no setup page", nullptr},
    {"--out", "DIR", kCapture, readName,
     "every frame as DIR/frame-NNNNNN.png and the soundtrack as\n"
     "DIR/audio.wav", nullptr},
    {"--force", nullptr, kCapture, readSwitch,
     "replaces a file an output names (else refused), and with\n"
     "--out first removes the frame-NNNNNN.png files another run\n"
     "left in DIR", nullptr},
    {"--every", "K", kCapture, readEvery, "with --out, only every K-th frame (0, K, 2K, ...)",
     nullptr},
    {"--video", "FILE", kCapture, readName,
     "a video with the soundtrack, 1280 x 960 at 70.086 frames a\n"
     "second (.mp4, .mkv or .mov: H.264 and AAC; needs ffmpeg)", nullptr},
    {"--lossless", nullptr, kCapture, readSwitch,
     "the video with every pixel and sample kept, for archives\n"
     "(FFV1 and FLAC in a .mkv file; about 7 times larger)", nullptr},
    {"--fps", "RATE", kCapture, readRate,
     "the video's frame rate, at most 70.086 (60, 59.94 or\n"
     "30000/1001, say): each frame shows what the display showed", nullptr},
    {"--scale", "N", kCapture | kPageCapture, readScale,
     "frames at the window's 4:3 shape, N * 320 x N * 240 (1 to\n"
     "9): the PNG frames (else 320 x 200 as in display memory)\n"
     "and the video", nullptr},
    {"--scaling", "MODE", kDesktop | kPageCapture, readScaling,
     "as in the window: sharp (the default), nearest or smooth", nullptr},
    {"--log", "FILE", kDesktop, readName,
     "one tab-separated line per presented frame: frame, ms,\n"
     "phase, position, crc32 (\"-\": standard output)", nullptr},
    {"--seed", "N", kEveryProgram, readRunField,
     "seed of the random numbers (default: the time)", nullptr},
    {"--intro-frames", "N", kEveryProgram, readRunField,
     "the intro shows exactly N frames (1 or more), whatever the\n"
     "song", nullptr},
    {"--main-frames", "N", kEveryProgram, readRunField,
     "the main scene ends at the top of its frame N, as a key\n"
     "there ends it, and nothing ends it before", "--key-at"},
    {"--key-at", "N", kEveryProgram, readRunField,
     "a key press waits from the top of main-scene frame N (0\n"
     "ends the main scene before it draws)", "--main-frames"},
    {"--calm", nullptr, kEveryProgram, readSwitch,
     "the calm variant: the intro's brightness and the main\n"
     "scene's blend held steady, its sudden wipes to black turned\n"
     "into a steady fade; all else as with the same seed", "--exact"},
    {"--exact", nullptr, kEveryProgram, readSwitch,
     "the presentation as made, flashing", "--calm"},
    {"--sound", "SETTINGS", kEveryProgram, readRunField,
     "the sound settings as KEY=VALUE,...: rate (11025 to 48000),\n"
     "bits (8, 16), stereo (yes, no), interpolation (none,\n"
     "linear, spline), amplify (0 to 800), panning, reverb, chorus\n"
     "(-100 to 100), surround (on, off); \"saved\" first for those\n"
     "vornitch remembers, the entries after it over them", nullptr},
    {"--run", "QUERY", kPage | kPageCapture, readName,
     "the run as the page's address describes it", nullptr},
    {"--video-to-page", nullptr, kPageCapture, readSwitch,
     "hands the page the video's frames and the soundtrack", nullptr},
    {"--version", nullptr, kDesktop, readSwitch, "the version and the licence", nullptr},
    {"--help", nullptr, kDesktop, readSwitch, "this text", nullptr},
};
// clang-format on

const OptionSpec* findOption(const std::string& name) {
    // The name has to match in full, so --seed=3 finds nothing. The pointer is into the static
    // table, so callers may keep it and compare addresses to tell rows apart.
    for (const OptionSpec& entry : kOptions)
        if (name == entry.name) return &entry;
    return nullptr;
}

// Lowers only the letters of name, so tail must be written in small letters: FILM.MKV ends with
// .mkv here. Something has to stand before the tail, so a name that is just .mp4 does not count.
bool endsWithNoCase(const std::string& name, const char* tail) {
    const std::size_t n = std::strlen(tail);
    if (name.size() <= n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(name[name.size() - n + i])) != tail[i])
            return false;
    return true;
}

// Options that would change nothing are refused rather than ignored.
bool checkTogether(Program program, const ProgramOptions& o, std::string& error) {
    if (!checkRunFields(o.run, error)) return false;
    if (program != Program::Capture) return true;
    // The first broken rule gives the message: --lossless with film.avi breaks both rules on
    // endings and is told to use .mkv, which satisfies the two at once. Defaults stand for options
    // not given, so --every 1 without --out passes.
    if (o.every != 1 && o.outDir.empty())
        error = "--every is for the frames of --out";
    else if (o.lossless && o.videoFile.empty())
        error = "--lossless is for the video: give --video too";
    else if (!o.videoFile.empty() && o.lossless && !endsWithNoCase(o.videoFile, ".mkv"))
        // ffmpeg takes the container from the name; one that cannot hold
        // the streams would fail only after the whole run.
        error = "--lossless makes a Matroska file: give --video a name ending in .mkv";
    else if (!o.videoFile.empty() && !endsWithNoCase(o.videoFile, ".mp4") &&
             !endsWithNoCase(o.videoFile, ".mkv") && !endsWithNoCase(o.videoFile, ".mov"))
        error = "--video takes a name ending in .mp4, .mkv or .mov";
    else if (o.rateGiven && o.videoFile.empty())
        error = "--fps is the video's rate: give --video too";
    else if (o.scale != 0 && o.outDir.empty() && o.videoFile.empty())
        error = "--scale is for the frames of --out and --video";
    else if (o.scalingGiven && o.scale == 0 && o.videoFile.empty())
        error = "--scaling is for scaled frames: give --scale or --video too";
    // The verdict is whether a message was written above, so the caller must pass an error string
    // that starts out empty.
    return error.empty();
}

std::string leftColumn(const OptionSpec& entry) {
    std::string left = std::string("  ") + entry.name;
    if (entry.valueName != nullptr) left += std::string(" ") + entry.valueName;
    return left;
}

}  // namespace

const std::vector<std::string> kPageOwnKeys = {"capture", "plain"};

// On Error, options may already hold what earlier arguments set, so it is only fit for use with
// the other results.
OptionsParse parseProgramOptions(Program program, int argc, const char* const* argv,
                                 ProgramOptions& options, std::string& error) {
    std::vector<const OptionSpec*> given;
    for (int i = 1; i < argc; ++i) {
        // -h becomes --help before the lookup, so -h and --help together count as the same option
        // given twice.
        const std::string arg = std::strcmp(argv[i], "-h") == 0 ? "--help" : argv[i];
        const OptionSpec* entry = findOption(arg);
        // An option that belongs only to other programs is treated like an unknown one. For the
        // window this means that --out DIR is listed as two stray arguments, since the value is
        // not consumed with its option.
        const bool taken = entry != nullptr && (entry->programs & programBit(program)) != 0;
        if (!taken && program == Program::Live) {
            // The window runs as it always did with stray arguments (a
            // launcher's, say); they are named, not refused.
            options.ignored.push_back(arg);
            continue;
        }
        if (!taken) {
            error = (arg.rfind("--", 0) == 0 ? "unknown option " : "unknown argument ") +
                    printableText(arg);
            return OptionsParse::Error;
        }
        for (const OptionSpec* earlier : given) {
            if (earlier == entry) {
                error = arg + " is given twice";
                return OptionsParse::Error;
            }
            // Only the later option's row is consulted, so both rows of a pair must name each
            // other for the check to work in either order, as --calm and --exact do.
            if (entry->excludes != nullptr && std::strcmp(earlier->name, entry->excludes) == 0) {
                error =
                    std::string(earlier->name) + " and " + arg + " exclude each other: give one";
                return OptionsParse::Error;
            }
        }
        given.push_back(entry);
        const char* value = nullptr;
        if (entry->valueName != nullptr) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return OptionsParse::Error;
            }
            value = argv[++i];
            // Catches a forgotten value: in --data --seed 3, --seed would otherwise become the
            // folder. Any name in the table counts, even another program's, but -h does not, as it
            // has no row.
            if (findOption(value) != nullptr) {
                error = arg + " needs " + entry->valueName + " before the option " +
                        value;  // a name of the table
                return OptionsParse::Error;
            }
        }
        if (!entry->read(entry->name, value, options, error)) return OptionsParse::Error;
    }
    // Answered only after the loop, so a bad argument anywhere still gives an error, while the
    // rules in checkTogether are not applied to a call for help. With both given, help wins over
    // version.
    if (options.help) return OptionsParse::Help;
    if (options.version) return OptionsParse::Version;
    // Read last, so the address wins over the options wherever they stood: --run seed=5 --seed 3
    // gives seed 5. An empty query is skipped and leaves the run as the options made it.
    if (!options.runQuery.empty() &&
        !readRunQuery(options.runQuery, kPageOwnKeys, options.run, error))
        return OptionsParse::Error;
    return checkTogether(program, options, error) ? OptionsParse::Run : OptionsParse::Error;
}

std::string programUsage(Program program) {
    std::string text;
    switch (program) {
        case Program::Live:
            text =
                "usage: vornitch [OPTION...]\n"
                "Shows the Vornitch presentation in a window, with sound.\n"
                "Warning: it flashes, fast and brightly; --calm shows a calm variant.\n";
            break;
        case Program::Capture:
            text =
                "usage: vornitch-capture [OPTION...] (--out DIR, --video FILE or --log FILE)\n"
                "Runs the presentation without a window, at a virtual 70.086 Hz, as fast as\n"
                "the machine allows, from rirare.xm, index.dat and gfx.pak.\n";
            break;
        case Program::Page:
        case Program::PageCapture:
            text = "The page's program takes:\n";
            break;
    }
    for (const OptionSpec& entry : kOptions) {
        if ((entry.programs & programBit(program)) == 0) continue;
        constexpr std::size_t kHelpColumn = 20;
        std::string line = leftColumn(entry);
        // At least two blanks must separate the name from its help. "  --intro-frames N" is 18
        // wide and just fits; anything wider keeps its line to itself, and the help starts on the
        // next.
        line = line.size() + 2 <= kHelpColumn ? line + std::string(kHelpColumn - line.size(), ' ')
                                              : line + "\n" + std::string(kHelpColumn, ' ');
        // Each line break in the help is followed by 20 blanks, which puts the later lines under
        // the first; with 58 columns of help a line is at most 78 wide.
        for (const char* c = entry.help; *c != '\0'; ++c) {
            line += *c;
            if (*c == '\n') line += std::string(kHelpColumn, ' ');
        }
        text += line + "\n";
    }
    switch (program) {
        case Program::Live:
            text +=
                "Without --calm or --exact: as last chosen on the setup page or the first\n"
                "start's notice, else as made (--calm and --exact show no notice).\n"
                "In the window: F11 or Alt+Enter toggles fullscreen; F12 saves the frame on\n"
                "screen as a PNG picture; any other key ends the main scene; closing the\n"
                "window or Ctrl+C ends the presentation.\n"
                "After the credits it prints the vornitch-capture command of the run it\n"
                "showed; the same options given here show that run again.\n";
            break;
        case Program::Capture:
            text +=
                "With no song playing, nothing else ends the main scene but a key: it comes\n"
                "a minute into it unless --key-at or --main-frames says when.\n"
                "Every output is made before the run starts, or the run is refused: an output\n"
                "that is a link, a device or one of the data files, two that name one file, a\n"
                "name another file has (unless --force), --out in a folder that does not exist\n"
                "and a DIR another capture writes in. Each file is written under a temporary\n"
                "name and takes its own when whole; one line at the end says what was written.\n"
                "Ctrl+C, SIGTERM or SIGHUP stops at the next frame and finishes every file (exit\n"
                "status 130, 143 or 129; a second one ends at once); a failed write stops it\n"
                "too, with exit status 1. A usage error exits with status 2.\n";
            break;
        default:
            break;
    }
    return text;
}

// Names come out as the rows spell them, so -h is not among them.
std::vector<std::string> programOptionNames(Program program) {
    std::vector<std::string> names;
    for (const OptionSpec& entry : kOptions)
        if ((entry.programs & programBit(program)) != 0) names.push_back(entry.name);
    return names;
}

std::string manPageOption(const std::string& name, bool withHelp) {
    const OptionSpec* entry = findOption(name);
    if (entry == nullptr) return "";
    // roff: a '-' is written \-, a backslash \e.
    auto roff = [](const std::string& text) {
        std::string out;
        for (const char c : text) {
            if (c == '-')
                out += "\\-";
            else if (c == '\\')
                out += "\\e";
            else
                out += c;
        }
        return out;
    };
    std::string text = ".TP\n";
    // BR sets its arguments in bold and roman by turns, which gives both spellings in bold with a
    // plain comma between. In BI the second argument is quoted so that the blank before the value
    // name survives: --seed gives .BI \-\-seed " N".
    if (name == "--help")
        text += ".BR \\-h \", \" " + roff(name) + "\n";
    else if (entry->valueName != nullptr)
        text += ".BI " + roff(name) + " \" " + entry->valueName + "\"\n";
    else
        text += ".B " + roff(name) + "\n";
    if (!withHelp) return text;
    std::string help = entry->help;
    for (char& c : help)
        if (c == '\n') c = ' ';
    // Writes to the first character, so a row's help must not be empty.
    help[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(help[0])));
    // A line of roff must not begin with a '.' or a '\'' (a request).
    const std::string sentence = roff(help) + ".\n";
    // \& prints nothing and has no width; before a leading dot or quote it makes roff read the
    // line as text.
    return text + (sentence[0] == '.' || sentence[0] == '\'' ? "\\&" : "") + sentence;
}
