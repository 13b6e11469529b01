// Every place a seed is read takes the same text to the same seed, or
// refuses it for the same reason: --seed in each program's command line,
// seed= in the query of the page's programs' --run, the page's link as the
// settings panel reads it, and the run the page starts from its link.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "option_words.h"
#include "programs/page/page_run.h"
#include "programs/shell/program_options.h"
#include "programs/shell/run_description.h"

namespace {

// Each byte as %XX: the text exactly, whatever an address would make of it.
std::string percentEncodedWhole(const std::string& text) {
    std::string out;
    for (const char c : text) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
        out += hex;
    }
    return out;
}

// What one place made of the text: the seed, or the reason it was refused.
struct SeedRead {
    std::optional<std::uint32_t> seed;
    std::string refusal;  // what follows the place's own label ("--seed", "seed=x: seed")
};

constexpr const char* kReason = " takes a whole number from 0 to 4294967295";

SeedRead fromOptions(Program program, const std::vector<std::string>& words) {
    ProgramOptions options;
    std::string error;
    SeedRead read;
    if (parseWords(program, words, options, error) == OptionsParse::Run)
        read.seed = options.run.seed;
    else
        read.refusal = error.size() >= std::char_traits<char>::length(kReason)
                           ? error.substr(error.size() - std::char_traits<char>::length(kReason))
                           : error;
    return read;
}

TEST(SeedAgreement, EveryPlaceReadsTheSameTextAlike) {
    const struct {
        const char* text;
        std::optional<std::uint32_t> seed;  // none: refused
    } cases[] = {
        {"0", 0u},
        {"7", 7u},
        {"007", 7u},
        {"4294967295", 4294967295u},
        {"4294967296", std::nullopt},
        {"18446744073709551616", std::nullopt},  // past even 64 bits
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"+7", std::nullopt},
        {" 7", std::nullopt},
        {"7 ", std::nullopt},
        {"7\n", std::nullopt},
        {"0x10", std::nullopt},
        {"1e3", std::nullopt},
        {"3.0", std::nullopt},
        {"\xd9\xa3", std::nullopt},      // an Arabic-Indic three
        {"\xef\xbc\x97", std::nullopt},  // a fullwidth seven
    };
    const Program everyProgram[] = {Program::Live, Program::Capture, Program::Page,
                                    Program::PageCapture};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("seed \"") + c.text + "\"");
        const std::string query = "seed=" + percentEncodedWhole(c.text);
        std::vector<SeedRead> reads;
        for (const Program program : everyProgram)
            reads.push_back(fromOptions(program, {"--seed", c.text}));
        for (const Program program : {Program::Page, Program::PageCapture})
            reads.push_back(fromOptions(program, {"--run", query}));
        // A --run's seed over a --seed's.
        reads.push_back(fromOptions(Program::PageCapture, {"--seed", "5", "--run", query}));

        for (const SeedRead& read : reads) {
            EXPECT_EQ(c.seed, read.seed);
            EXPECT_EQ(c.seed ? "" : kReason, read.refusal);
        }

        // The page's link: its settings refused alike, and the run it starts
        // on its seed, or on the page's own when the link is refused.
        std::vector<std::string> problems;
        pageLinkSettings("?" + query, problems);
        EXPECT_EQ(!c.seed, !problems.empty());
        const std::string started = pageRunQuery("", "?" + query, 123);
        EXPECT_EQ("seed=" + std::to_string(c.seed.value_or(123)) + "&calm=no", started);
    }
}

}  // namespace
