// The folders on Windows: the release keeps its data beside the programs,
// and the settings go to %APPDATA%\vornitch.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "env_var.h"
#include "platform/paths.h"
#include "test_support.h"

namespace {

TEST(WindowsFolders, TheDataIsBesideTheProgram) {
    const std::filesystem::path exe = executableFolder();
    ASSERT_FALSE(exe.empty());
    // The test program stands in for the game: finding its own file there shows that the result is
    // the folder and not the path of the program.
    EXPECT_TRUE(std::filesystem::exists(exe / "platform_tests.exe")) << exe;
    EXPECT_EQ(exe.string(), installedDataFolder());
}

TEST(WindowsFolders, SettingsGoToAppData) {
    const char* const saved = std::getenv("APPDATA");
    // Copied at once, because the pointer from getenv may no longer hold once the variable is
    // changed.
    const std::string previous = saved != nullptr ? saved : "";
    setEnvVar("APPDATA", "C:\\Users\\someone\\AppData\\Roaming");
    EXPECT_EQ("C:\\Users\\someone\\AppData\\Roaming\\vornitch", userConfigFolder());
    unsetEnvVar("APPDATA");
    EXPECT_EQ("", userConfigFolder()) << "no APPDATA: no settings file";
    // An empty copy means that there was nothing to put back, and the variable stays unset.
    if (!previous.empty()) setEnvVar("APPDATA", previous.c_str());
}

TEST(WindowsFolders, ScreenshotsGoToPicturesInTheProfileWhenThereIsOne) {
    const char* const saved = std::getenv("USERPROFILE");
    const std::string previous = saved != nullptr ? saved : "";
    const std::filesystem::path profile = makeTempDir();
    // Stops before the variable is touched if no temporary folder could be made.
    ASSERT_FALSE(profile.empty());
    setEnvVar("USERPROFILE", profile.string().c_str());
    // The same profile is asked twice, before and after Pictures is made, so the folder's
    // existence alone changes the answer.
    EXPECT_EQ("", userPicturesFolder()) << "no Pictures folder: the current folder";
    std::filesystem::create_directory(profile / "Pictures");
    EXPECT_EQ((profile / "Pictures").string(), userPicturesFolder());
    if (!previous.empty()) setEnvVar("USERPROFILE", previous.c_str());
    std::filesystem::remove_all(profile);
}

}  // namespace
