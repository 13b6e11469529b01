#include "sequence/live_options.h"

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
    "  --calm             the calm variant: the intro's flicker and the main scene's\n"
    "                     flashes made gentle, all else as made (and no notice)\n"
    "  --exact            the presentation as made, flashing (and no notice)\n"
    "                     Without either: as last chosen on the setup page or the\n"
    "                     first start's notice, else as made.\n"
    "  --version          the version\n"
    "  --help             this text\n";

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
            o.calm = std::strcmp(a, "--calm") == 0;
        } else if (std::strcmp(a, "--data") == 0) {
            if (hasNext)
                o.dataDir = argv[++i];
            else
                o.warnings.push_back("--data needs a folder; ignored");
        } else if (std::strcmp(a, "--scaling") == 0) {
            const char* mode = hasNext ? argv[++i] : "";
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
