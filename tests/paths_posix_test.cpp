// The pictures folder on Linux and other POSIX systems: the environment,
// then the user's folder names (user-dirs.dirs), then ~/Pictures, then the
// current folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "env_var.h"
#include "platform/paths.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// Sets a variable for the test's length and puts back what was there.
class EnvFor {
   public:
    EnvFor(const char* name, const char* value) : name_(name) {
        const char* was = std::getenv(name);
        had_ = was != nullptr;
        if (had_) previous_ = was;
        if (value != nullptr)
            setEnvVar(name, value);
        else
            unsetEnvVar(name);
    }
    ~EnvFor() {
        if (had_)
            setEnvVar(name_, previous_.c_str());
        else
            unsetEnvVar(name_);
    }

   private:
    const char* name_;
    bool had_ = false;
    std::string previous_;
};

TEST(PicturesFolder, FromTheEnvironmentThenUserDirsThenPicturesThenHere) {
    struct Case {
        const char* what;
        const char* environment;  // XDG_PICTURES_DIR; nullptr: unset
        const char* userDirs;     // the file's text; nullptr: no file
        bool picturesFolder;      // whether ~/Pictures exists
        const char* expected;     // HOME stands for the home folder
    };
    const Case cases[] = {
        {"the environment first", "/srv/shots", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", true,
         "/srv/shots"},
        {"a relative name in the environment is not one", "shots", nullptr, true, "HOME/Pictures"},
        {"user-dirs, under home", nullptr,
         "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         true, "HOME/Bilder"},
        {"user-dirs, a whole path and shell escapes", nullptr,
         "  XDG_PICTURES_DIR=\"/media/My \\\"Pics\\\"\"\n", false, "/media/My \"Pics\""},
        {"user-dirs switched off", nullptr, "XDG_PICTURES_DIR=\"$HOME/\"\n", true, "HOME/Pictures"},
        {"a commented entry is none", nullptr, "#XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", false, ""},
        {"no file, ~/Pictures", nullptr, nullptr, true, "HOME/Pictures"},
        {"nothing: the current folder", nullptr, nullptr, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path home = makeTempDir();
        ASSERT_FALSE(home.empty());
        // The file is looked for in $XDG_CONFIG_HOME, else ~/.config: the
        // cases take the one and the other by turns.
        const bool configHome = (&c - cases) % 2 == 0;
        const fs::path config = configHome ? home / "config" : home / ".config";
        fs::create_directories(config);
        if (c.userDirs != nullptr)
            writeFile(config / "user-dirs.dirs",
                      Bytes(c.userDirs, c.userDirs + std::strlen(c.userDirs)));
        if (c.picturesFolder) fs::create_directory(home / "Pictures");
        const EnvFor homeVar("HOME", home.c_str());
        const EnvFor configVar("XDG_CONFIG_HOME", configHome ? config.c_str() : nullptr);
        const EnvFor picturesVar("XDG_PICTURES_DIR", c.environment);
        std::string expected = c.expected;
        if (expected.compare(0, 4, "HOME") == 0) expected = home.string() + expected.substr(4);
        EXPECT_EQ(expected, userPicturesFolder());
        fs::remove_all(home);
    }
}

}  // namespace
