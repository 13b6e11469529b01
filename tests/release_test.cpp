// What the released programs say of themselves.
#include <gtest/gtest.h>

#include <string>

#include "build_paths.h"
#include "test_support.h"

namespace {

// Runs each shipped program with --version and holds its exit status, output and error stream to
// exact values, so a change of wording in one program alone fails here.
struct ShippedProgram {
    const char* name;
    const char* path;
};

const ShippedProgram kShipped[] = {
    {"vornitch", buildPaths::program},
    {"vornitch-capture", buildPaths::captureTool},
    {"vornitch-pak", buildPaths::pakTool},
};

class Release : public TempFolderTest {};

TEST_F(Release, EveryProgramNamesItsVersionLicenceAndThirdPartyList) {
    // Starts with a space because the program's name is put in front when comparing. The checks do
    // not abort, so one failing program still lets the others be tested.
    const std::string expected = std::string(" ") + VORNITCH_VERSION +
                                 "\nCopyright (c) 2026 the Vornitch authors. MIT licence "
                                 "(LICENSE).\nThird-party code in this program and its "
                                 "licences: THIRD-PARTY.txt.\n";
    for (const ShippedProgram& program : kShipped) {
        const ToolResult r = runTool(std::string(program.path) + " --version", folder);
        EXPECT_EQ(r.status, 0) << program.name;
        EXPECT_EQ(r.out, program.name + expected) << program.name;
        EXPECT_EQ(r.err, "") << program.name;
    }
}

}  // namespace
