// Names as UTF-8 text: every letter kept on the way to the file system and
// back, on every system (on Windows, where the C library's locale would
// double-encode them, this is where it shows).
#include "platform/utf8_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "env_var.h"
#include "platform/paths.h"
#include "test_support.h"

namespace {

// Latin letters, a blank, CJK and a letter beyond the 16-bit range (two
// UTF-16 units on Windows).
const std::vector<std::string> kNames = {"Jörg Müller", "démo", "日本語", "\xF0\x9F\x8E\xB5 song"};

// On Windows both strings are widened and set through the wide call, so the bytes of `value` are
// never read in the C library's locale. Elsewhere the UTF-8 bytes go in unchanged.
void setUtf8Environment(const char* name, const std::string& value) {
#ifdef _WIN32
    _wputenv_s(pathFromUtf8(name).c_str(), pathFromUtf8(value).c_str());
#else
    setEnvVar(name, value.c_str());
#endif
}

TEST(Utf8Names, ANameComesBackFromItsPathAsItWent) {
    for (const std::string& name : kNames) {
        EXPECT_EQ(name, utf8FromPath(pathFromUtf8(name))) << name;
        const std::string separator(1,
                                    static_cast<char>(std::filesystem::path::preferred_separator));
        // Joining with `/` inserts the system's own separator, so the expected text is built with
        // a backslash on Windows and a slash elsewhere.
        EXPECT_EQ(name + separator + "x.tga", utf8FromPath(pathFromUtf8(name) / "x.tga")) << name;
        EXPECT_EQ(name, utf8FromPath(pathFromUtf8("folder/" + name).filename())) << name;
    }
#ifdef _WIN32
    EXPECT_EQ(std::wstring(L"J\u00F6rg M\u00FCller"), pathFromUtf8(kNames[0]).native());
    // The note is one character but two UTF-16 units, and " song" adds five: 2 + 5 = 7.
    EXPECT_EQ(7u, pathFromUtf8(kNames[3]).native().size()) << "a surrogate pair and \" song\"";
#endif
}

TEST(Utf8Names, BytesThatAreNotUtf8AreTakenWithoutAnException) {
    // 0xFF never occurs in UTF-8, and 0xC3 opens a two-byte sequence that the dot cannot complete.
    // The dot must survive as a character of its own, or the extension checked below would be
    // lost.
    const std::string broken = "bad\xFF\xC3.tga";
    EXPECT_NO_THROW(pathFromUtf8(broken));
    EXPECT_EQ(".tga", utf8FromPath(pathFromUtf8(broken).extension()));
}

class Utf8Files : public TempFolderTest {};

TEST_F(Utf8Files, AFileMadeByItsNameIsListedByThatName) {
    for (const std::string& name : kNames) {
        const std::string named = utf8FromPath(folder / pathFromUtf8(name + " folder"));
        std::filesystem::create_directories(pathFromUtf8(named));
        const std::string file = named + "/" + name + ".bin";
        std::FILE* f = openUtf8File(file, "wb");
        ASSERT_NE(nullptr, f) << file;
        std::fputs("x", f);
        std::fclose(f);
        std::vector<std::string> listed;
        // Reading the file back by the same name would succeed even if `openUtf8File` garbled that
        // name the same way both times. The listing shows what the folder really holds.
        for (const auto& entry : std::filesystem::directory_iterator(pathFromUtf8(named)))
            listed.push_back(utf8FromPath(entry.path().filename()));
        EXPECT_EQ(std::vector<std::string>{name + ".bin"}, listed);
        f = openUtf8File(file, "rb");
        ASSERT_NE(nullptr, f) << file;
        EXPECT_EQ('x', std::fgetc(f));
        std::fclose(f);
        EXPECT_TRUE(removeUtf8File(file));
        EXPECT_TRUE(std::filesystem::is_empty(pathFromUtf8(named))) << named;
    }
}

TEST(Utf8Environment, ValuesAndTheSettingsFolderKeepTheirLetters) {
#ifdef _WIN32
    const char* const variable = "APPDATA";
    const std::string folder = "C:\\Users\\Jörg Müller\\AppData\\Roaming";
    const std::string expected = folder + "\\vornitch";
#else
    const char* const variable = "XDG_CONFIG_HOME";
    const std::string folder = "/home/Jörg Müller/.config";
    const std::string expected = folder + "/vornitch";
#endif
    // Kept so that later tests see the environment as it was. The checks below are EXPECTs, which
    // carry on after a failure, so the restoring at the end is still reached. An unset variable
    // reads as "", so an empty value is put back by unsetting.
    const std::string previous = environmentUtf8(variable);
    setUtf8Environment(variable, folder);
    EXPECT_EQ(folder, environmentUtf8(variable));
    EXPECT_EQ(expected, userConfigFolder());
    if (previous.empty())
        unsetEnvVar(variable);
    else
        setUtf8Environment(variable, previous);
    EXPECT_EQ("", environmentUtf8("VORNITCH_TEST_NEVER_SET"));
}

}  // namespace
