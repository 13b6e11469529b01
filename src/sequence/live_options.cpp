/*
 * Turns the command line into one LiveOptions record in a single pass from left to right. Options
 * are matched by their exact text, and one that takes a value uses the next argument and moves the
 * index past it. A refused value or an unknown argument adds a warning and leaves its field as it
 * was, so parsing goes on and the caller decides what to print.
 */
#include "sequence/live_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

const char* const kUsage =
    "usage: vornitch [OPTION...]\n"
    "Shows the Vornitch presentation in a window, with sound.\n"
    "Warning: it flashes, fast and brightly; --calm shows a calm variant.\n"
    "  --fullscreen       start in fullscreen (Alt+Enter or F11 toggles it)\n"
    "  --window           start in a window (the default)\n"
    "  --data DIR         the folder with rirare.xm, index.dat and gfx.pak\n"
    "  --nosound          no sound and no setup page\n"
    "  --setup            show the sound setup page even where it would be skipped\n"
    "  --scaling MODE     sharp (the default), nearest or smooth\n"
    "  --seed N           seed of the random numbers (default: the time)\n"
    "  --log FILE         one line per presented frame, as vornitch-capture --log\n"
    "                     writes it (\"-\": standard output)\n"
    "  --calm             the calm variant: the intro's flicker and the main scene's\n"
    "                     flashes made gentle, all else as made (and no notice)\n"
    "  --exact            the presentation as made, flashing (and no notice)\n"
    "                     Without either: as last chosen on the setup page or the\n"
    "                     first start's notice, else as made.\n"
    "  --version          the version\n"
    "  --help             this text\n";

// A seed as the capture takes it: 0 to 4294967295, nothing else.
bool parseSeed(const char* text, std::uint32_t& seed) {
    // strtoull would skip leading spaces and accept a sign, turning "-1" into a huge number, so
    // the first character must be a digit. A null text stands for a missing value.
    if (text == nullptr || *text < '0' || *text > '9') return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    // errno catches numbers too large for strtoull, the end pointer catches trailing text as in
    // "12x", and the bound catches 4294967296, which the cast would cut to 0.
    if (errno != 0 || *end != '\0' || value > 0xFFFFFFFFull) return false;
    seed = static_cast<std::uint32_t>(value);
    return true;
}

}  // namespace

const char* liveUsage() {
    return kUsage;
}

LiveOptions parseLiveOptions(int argc, const char* const* argv) {
    LiveOptions o;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const bool hasNext = i + 1 < argc;
        if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
            o.help = true;
        } else if (std::strcmp(a, "--version") == 0) {
            o.version = true;
        } else if (std::strcmp(a, "--fullscreen") == 0) {
            o.fullscreen = true;
        } else if (std::strcmp(a, "--window") == 0) {
            o.fullscreen = false;
        } else if (std::strcmp(a, "--nosound") == 0) {
            o.noSound = true;
        } else if (std::strcmp(a, "--setup") == 0) {
            o.setup = true;
        } else if (std::strcmp(a, "--calm") == 0 || std::strcmp(a, "--exact") == 0) {
            // --exact stores false instead of leaving the field empty, which keeps an explicit
            // choice apart from none.
            o.calm = std::strcmp(a, "--calm") == 0;
        } else if (std::strcmp(a, "--data") == 0) {
            // The next argument is the folder whatever it looks like: in "--data --calm" the
            // second word is a name, not an option.
            if (hasNext)
                o.dataDir = argv[++i];
            else
                o.warnings.push_back("--data needs a folder; ignored");
        } else if (std::strcmp(a, "--seed") == 0) {
            std::uint32_t seed = 0;
            // A refused number is consumed too, so "--seed abc" gives one warning and abc is not
            // reported again as unknown.
            if (parseSeed(hasNext ? argv[++i] : nullptr, seed))
                o.seed = seed;
            else
                o.warnings.push_back("--seed takes a whole number from 0 to 4294967295; ignored");
        } else if (std::strcmp(a, "--log") == 0) {
            // An empty name is refused because an empty logFile means that no log is wanted.
            if (hasNext && argv[i + 1][0] != '\0')
                o.logFile = argv[++i];
            else
                o.warnings.push_back("--log needs a file name; ignored");
        } else if (std::strcmp(a, "--scaling") == 0) {
            const char* mode = hasNext ? argv[++i] : "";
            // scalingGiven tells a requested sharp from the field's starting value, which
            // prepareLiveRun replaces with the default scaling.
            if (parseDisplayScaling(mode, o.scaling))
                o.scalingGiven = true;
            else
                o.warnings.push_back("--scaling takes nearest, sharp or smooth; ignored");
        } else {
            o.warnings.push_back(std::string("unknown argument \"") + a + "\" ignored");
        }
    }
    return o;
}
