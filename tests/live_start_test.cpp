// The live program's start: its command line and where it finds its data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pak_fixture.h"
#include "sequence/data_folder.h"
#include "sequence/live_options.h"

namespace {

LiveOptions parse(std::vector<const char*> args) {
    args.insert(args.begin(), "vornitch");
    return parseLiveOptions(static_cast<int>(args.size()), args.data());
}

TEST(LiveCommandLine, OptionsSetTheirFieldsAndStrayArgumentsAreNamed) {
    EXPECT_TRUE(parse({"--help"}).help);
    EXPECT_TRUE(parse({"-h"}).help);
    EXPECT_TRUE(parse({"--version"}).version);
    EXPECT_TRUE(parse({"--fullscreen"}).fullscreen);
    EXPECT_FALSE(parse({"--fullscreen", "--window"}).fullscreen);
    EXPECT_TRUE(parse({"--nosound"}).noSound);
    EXPECT_TRUE(parse({"--setup"}).setup);
    EXPECT_EQ(parse({"--data", "/some/where"}).dataDir, "/some/where");
    EXPECT_EQ(parse({"--scaling", "nearest"}).scaling, "nearest");

    const LiveOptions none = parse({});
    EXPECT_FALSE(none.help || none.version || none.fullscreen || none.noSound || none.setup);
    EXPECT_TRUE(none.warnings.empty());

    const LiveOptions stray = parse({"-x", "--data", "d", "hello", "--scaling", "big"});
    EXPECT_EQ(stray.dataDir, "d");
    EXPECT_EQ(stray.scaling, "");
    ASSERT_EQ(stray.warnings.size(), 3u);
    EXPECT_NE(stray.warnings[0].find("-x"), std::string::npos);
    EXPECT_NE(stray.warnings[1].find("hello"), std::string::npos);
    EXPECT_NE(stray.warnings[2].find("--scaling"), std::string::npos);
    EXPECT_EQ(parse({"--data"}).warnings.size(), 1u);
}

class DataFolders : public InTempDir {
   protected:
    void folderWith(const std::string& folder, std::vector<const char*> files) {
        std::filesystem::create_directories(folder);
        for (const char* f : files) std::ofstream(folder + "/" + f) << "x";
    }
};

TEST_F(DataFolders, TheFirstFolderThatServesIsChosen) {
    folderWith("named", {"rirare.xm", "index.dat", "gfx.pak"});
    folderWith("env", {"rirare.xm", "index.dat", "gfx.pak"});
    folderWith("cwd-all", {"rirare.xm", "index.dat", "gfx.pak"});
    folderWith("cwd-some", {"index.dat", "gfx.pak"});
    folderWith("installed", {"rirare.xm", "index.dat", "gfx.pak"});
    folderWith("only-song", {"rirare.xm"});
    folderWith("empty", {});

    struct Case {
        const char* named;
        const char* env;
        const char* current;
        const char* expected;
    };
    const Case cases[] = {
        {"named", "env", "cwd-all", "named"},
        {"", "env", "cwd-all", "env"},
        {"", "", "cwd-all", "cwd-all"},
        {"", "", "cwd-some", "installed"},          // the current folder serves only with all three
        {"only-song", "", "cwd-all", "only-song"},  // a named folder with a file missing runs
        {"empty", "", "cwd-all", "cwd-all"},
        {"missing", "also-missing", "empty", "installed"},
    };
    for (const Case& c : cases) {
        const DataFolderChoice choice = chooseDataFolder(c.named, c.env, c.current, "installed");
        EXPECT_TRUE(choice.found) << c.expected;
        EXPECT_EQ(choice.folder, c.expected);
    }
}

TEST_F(DataFolders, NothingAnywhereNamesEveryFolderTried) {
    folderWith("empty", {});
    const DataFolderChoice choice =
        chooseDataFolder("given", "", "empty", "/usr/share/vornitch-none");
    EXPECT_FALSE(choice.found);
    EXPECT_EQ(dataFolderNotFoundMessage(choice),
              "no data files (rirare.xm, index.dat, gfx.pak) in given, empty or "
              "/usr/share/vornitch-none");
}

}  // namespace
