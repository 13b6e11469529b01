// test_support.h - what the test suites share: a fresh temporary folder for
// each test, whole files written and read, the project's programs run with
// what they printed kept, and pixel blocks compared with the first
// difference named.
#pragma once

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "programs/shell/data_folder.h"

using Bytes = std::vector<std::uint8_t>;

// Copies the presentation's three data files from `from` (the build's
// default data, say) into `to`, which is made if needed.
inline void copyDataFiles(const std::string& from, const std::filesystem::path& to) {
    std::filesystem::create_directories(to);
    for (const char* f : kDataFileNames)
        std::filesystem::copy_file(std::filesystem::path(from) / f, to / f,
                                   std::filesystem::copy_options::overwrite_existing);
}

inline void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    ASSERT_NE(nullptr, f) << path;
    if (!bytes.empty()) {
        ASSERT_EQ(bytes.size(), std::fwrite(bytes.data(), 1, bytes.size(), f));
    }
    std::fclose(f);
}

// The sound kit's own line "TEXT\r\n" (written byte for byte) as a test reads
// it back: on Windows both runTool and GoogleTest's CaptureStdout read in
// text mode, where CR LF is a line end, so it comes back as "TEXT\n". The
// bytes themselves are looked at under Wine (scripts/windows-check.sh).
inline std::string kitLineAsRead(const std::string& text) {
#ifdef _WIN32
    return text + "\n";
#else
    return text + "\r\n";
#endif
}

struct ToolResult {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A new empty folder in the system's temporary folder; empty on failure.
inline std::filesystem::path makeTempDir() {
    std::random_device random;
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    for (int attempt = 0; attempt < 100 && !error; ++attempt) {
        const std::filesystem::path dir = base / ("vornitch-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(dir, error)) return dir;
    }
    return {};
}

// `command` is run by the shell (cmd.exe on Windows) with `folder` as its
// current folder: the shell changes to it first, the test process stays where
// it is. The test builds the command from fixed words and its own temporary
// paths only. What it prints is kept in two files in `folder`, read back and
// removed.
inline ToolResult runTool(const std::string& command, const std::filesystem::path& folder) {
    ToolResult r;
    const std::string out = (folder / "tool-stdout.txt").string();
    const std::string err = (folder / "tool-stderr.txt").string();
    const std::string in = "\"" + folder.string() + "\"";
#ifdef _WIN32
    // cmd.exe's own redirections, which apply to the command after the &&;
    // std::system gives the exit status itself. (Wine's cmd does not take
    // redirections after a parenthesized command.)
    const std::string line =
        "cd /d " + in + " && " + command + " > \"" + out + "\" 2> \"" + err + "\" < NUL";
    // Wine's cmd, on a loaded machine, now and then takes a program that is
    // there for an unknown command (status 9009, "Can't recognize ..."); a
    // program of ours never ends with that status, so the line runs again.
    r.status = std::system(line.c_str());
    for (int again = 0; again < 2 && r.status == 9009; ++again)
        r.status = std::system(line.c_str());
#else
    const int raw = std::system(
        ("cd " + in + " && (" + command + ") > \"" + out + "\" 2> \"" + err + "\" < /dev/null")
            .c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
    r.out = slurp(out);
    r.err = slurp(err);
#ifdef _WIN32
    // Text written in text mode ends its lines with CR LF there.
    for (std::string* text : {&r.out, &r.err}) {
        std::string::size_type at = 0;
        while ((at = text->find("\r\n", at)) != std::string::npos) text->erase(at, 1);
    }
#endif
    std::remove(out.c_str());
    std::remove(err.c_str());
    return r;
}

// Gives each test a fresh temporary folder of its own (`folder`, and
// `path(name)` for a file or folder in it) and removes it afterwards. The
// test's current folder is never changed: the test names every file by its
// path, and a program it runs gets the folder as its own current one
// (runTool(command, folder)) or paths on its command line.
class TempFolderTest : public ::testing::Test {
   protected:
    void SetUp() override {
        folder = makeTempDir();
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string path(const std::string& name) const { return (folder / name).string(); }

    std::filesystem::path folder;
};

// Pixel blocks the same, or where they first differ.
inline ::testing::AssertionResult PixelsEqual(const std::uint16_t* expected,
                                              const std::uint16_t* actual, std::size_t count,
                                              std::int32_t width) {
    for (std::size_t i = 0; i < count; ++i) {
        if (expected[i] != actual[i]) {
            char text[128];
            std::snprintf(text, sizeof text,
                          "first difference at x %lld, y %lld: expected %04X, got %04X",
                          static_cast<long long>(i % static_cast<std::size_t>(width)),
                          static_cast<long long>(i / static_cast<std::size_t>(width)), expected[i],
                          actual[i]);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult PixelsEqual(const std::vector<std::uint16_t>& expected,
                                              const std::vector<std::uint16_t>& actual,
                                              std::int32_t width) {
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure()
               << "sizes differ: " << expected.size() << " vs " << actual.size();
    return PixelsEqual(expected.data(), actual.data(), expected.size(), width);
}
