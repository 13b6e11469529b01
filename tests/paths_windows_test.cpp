// The folders on Windows: the release keeps its data beside the programs,
// and the settings go to %APPDATA%\vornitch.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "env_var.h"
#include "platform/paths.h"

namespace {

TEST(WindowsFolders, TheDataIsBesideTheProgram) {
    const std::filesystem::path exe = executableFolder();
    ASSERT_FALSE(exe.empty());
    EXPECT_TRUE(std::filesystem::exists(exe / "platform_tests.exe")) << exe;
    EXPECT_EQ(exe.string(), installedDataFolder());
}

TEST(WindowsFolders, SettingsGoToAppData) {
    const char* const saved = std::getenv("APPDATA");
    const std::string previous = saved != nullptr ? saved : "";
    setEnvVar("APPDATA", "C:\\Users\\someone\\AppData\\Roaming");
    EXPECT_EQ("C:\\Users\\someone\\AppData\\Roaming\\vornitch", userConfigFolder());
    unsetEnvVar("APPDATA");
    EXPECT_EQ("", userConfigFolder()) << "no APPDATA: no settings file";
    if (!previous.empty()) setEnvVar("APPDATA", previous.c_str());
}

}  // namespace
