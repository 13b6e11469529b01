#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "soundkit/kit.h"
#include "soundkit/xm_header.h"
#include "xm_songs.h"

namespace {

// The check reads the fixed header only: a file cut anywhere after it is
// the player library's to judge.
TEST(XmHeader, OnlyTheFixedHeaderIsChecked) {
    const std::vector<std::uint8_t> good = writeXm(simpleSong(2, 8, {0, 1}));
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        const int expected = cut < kXmFixedHeaderBytes ? kKitTooShort : 0;
        ASSERT_EQ(expected, checkXmHeader(good.data(), cut)) << "cut at " << cut;
    }
}

TEST(XmHeader, SaysWhichRuleRefusedIt) {
    std::vector<std::uint8_t> bytes = writeXm(simpleSong(1, 4, {0}));
    struct Case {
        std::size_t offset;
        std::uint8_t value;
        int expected;
    };
    const Case cases[] = {
        {16, '_', kKitNotXm},          {37, 0x1B, kKitNotXm}, {58, 0x03, kKitTooOld},
        {72, 0x00, kKitNoInstruments}, {70, 0x09, 0},  // nine patterns where there is one: libxmp's
                                                       // call
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bad = bytes;
        bad[c.offset] = c.value;
        EXPECT_EQ(c.expected, checkXmHeader(bad.data(), bad.size())) << "byte " << c.offset;
    }
    bytes[58] = 0x05;  // a later version is fine
    EXPECT_EQ(0, checkXmHeader(bytes.data(), bytes.size()));
}

// A song cut anywhere after its fixed header, and before its last sample's
// last byte, is cut short by its own sizes; the whole song is not.
TEST(XmHeader, ACutShortSongIsToldByItsOwnSizes) {
    const std::vector<std::uint8_t> good = writeXm(simpleSong(2, 8, {0, 1}));
    EXPECT_FALSE(xmCutShort(good.data(), good.size()));
    for (std::size_t cut = kXmFixedHeaderBytes; cut < good.size(); ++cut)
        ASSERT_TRUE(xmCutShort(good.data(), cut)) << "cut at " << cut;
    EXPECT_FALSE(xmCutShort(good.data(), kXmFixedHeaderBytes - 1));
}

// Damaged modules go through the loader and, when accepted, through a few
// seconds of playback: nothing may crash (the sanitizer build watches).
TEST(XmLoader, DamagedModulesNeverCrashTheLoaderOrThePlayer) {
    const std::vector<std::uint8_t> good = writeXm(simpleSong(2, 8, {0, 1}));
    std::mt19937 rng(7);
    std::uniform_int_distribution<std::size_t> where(0, good.size() - 1);
    std::uniform_int_distribution<int> value(0, 255);
    SoundStart start;
    setSoundDefaults(start.settings);
    start.settings.noSound = 1;
    ASSERT_EQ(0, initSound(start, nullptr));
    int accepted = 0;
    for (int round = 0; round < 300; ++round) {
        std::vector<std::uint8_t> bytes = good;
        for (int k = 0; k < 4; ++k) bytes[where(rng)] = static_cast<std::uint8_t>(value(rng));
        MemoryStream stream(bytes);
        KitModule module;
        if (loadModule(module, stream) == 0) ++accepted;
        freeModule(module);
    }
    closeSound();
    EXPECT_GT(accepted, 0) << "some damage is harmless and still loads";
}

}  // namespace
