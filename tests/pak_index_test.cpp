/*
 * Checks findPakEntry on index bytes built in memory, with no archive file involved. An index is a
 * run of 16-byte records, a 12-byte name and a little-endian 32-bit size, and an entry's offset is
 * the sum of the sizes in the records before it. The cases cover the name matching, truncated and
 * empty indexes, and offsets beyond 32 bits.
 */
#include "assets/pak_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pak_fixture.h"

namespace {

Bytes indexOf(const std::vector<std::pair<std::string, std::uint32_t>>& records) {
    Bytes bytes;
    for (const auto& r : records) {
        const Bytes record = indexRecord(r.first, r.second);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

struct LookupCase {
    const char* what;
    const char* name;
    bool found;
    // For a name that isn't found, this is the sum of all the sizes: 100 + 7 + 5 + 1000 + 3 =
    // 1115.
    std::uint64_t offset;
};

TEST(FindPakEntry, ScansTheIndexAsTheArchiveIsLaidOut) {
    // The second j1.tga can't be reached by name, yet its 5 bytes still count: cmap2.tga starts at
    // 100 + 7 + 5 = 112.
    const Bytes index = indexOf({{"j1.tga", 100},
                                 {"twelve_chars", 7},
                                 {"j1.tga", 5},  // a second record of the same name
                                 {"cmap2.tga", 1000},
                                 {"last.tga", 3}});
    const LookupCase cases[] = {
        {"first entry", "j1.tga", true, 0},
        {"twelve characters fill the field", "twelve_chars", true, 100},
        {"thirteen characters match by their first twelve", "twelve_chars!", true, 100},
        {"later entry", "cmap2.tga", true, 112},
        {"last entry", "last.tga", true, 1112},
        {"case matters", "J1.TGA", false, 1115},
        {"absent", "nothere.tga", false, 1115},
        {"empty name matches before any record", "", true, 0},
        {"a prefix is not a match", "j1", false, 1115},
    };
    for (const LookupCase& c : cases) {
        const PakLookup lookup = findPakEntry(index.data(), index.size(), c.name);
        EXPECT_EQ(c.found, lookup.found) << c.what;
        EXPECT_EQ(c.offset, lookup.offset) << c.what;
    }
}

TEST(FindPakEntry, NeverComparesATrailingPartialRecord) {
    Bytes index = indexOf({{"a.tga", 10}});
    const Bytes partial = indexRecord("b.tga", 20);
    // From a cut of 12 on, the whole name is present and only the size is incomplete; even then it
    // must not match.
    for (std::size_t cut = 1; cut < 16; ++cut) {
        Bytes truncated = index;
        truncated.insert(truncated.end(), partial.begin(),
                         partial.begin() + static_cast<long>(cut));
        EXPECT_FALSE(findPakEntry(truncated.data(), truncated.size(), "b.tga").found)
            << cut << " bytes of the trailing record";
        EXPECT_TRUE(findPakEntry(truncated.data(), truncated.size(), "a.tga").found);
    }
}

TEST(FindPakEntry, EmptyIndexFindsOnlyTheEmptyName) {
    EXPECT_FALSE(findPakEntry(nullptr, 0, "j1.tga").found);
    EXPECT_TRUE(findPakEntry(nullptr, 0, "").found);
}

TEST(FindPakEntry, LargeSizesDoNotWrapTheOffset) {
    const Bytes index = indexOf({{"a", 0xFFFFFFFFu}, {"b", 0xFFFFFFFFu}, {"c", 1}});
    // Twice 0xFFFFFFFF needs 33 bits; a 32-bit sum would give 0xFFFFFFFE.
    EXPECT_EQ(0x1FFFFFFFEull, findPakEntry(index.data(), index.size(), "c").offset);
}

}  // namespace
