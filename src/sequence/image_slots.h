// image_slots.h - the presentation's fourteen image surfaces: their slots,
// and for each slot the picture it holds and when the start-up loads it.
//
// Usage:
//     Surface& tolvik = slotImage(state, ImageSlot::Tolvik);   // demo_state.h
//     for (ImageSlot slot : kSlotsInLoadOrder)                // the start-up's loads
//         load(kImageSlots[slotIndex(slot)].picture, slotImage(state, slot));
//
// cmap2.tga is loaded twice, into the wave's source and into the surface the
// wave is drawn into, so the latter starts as a copy of the former. tolvik is
// loaded seventh, before the text lines, but has the last slot; the surfaces
// are released from the last slot to the first.
#pragma once

#include <array>
#include <cstddef>

#include "assets/picture_names.h"

// In slot order.
enum class ImageSlot {
    J1,
    J2,
    J3,
    CmapSource,
    CmapWave,
    Velkor,
    Write1,
    Write2,
    Write3,
    Write4,
    Write5,
    Write6,
    Write7,
    Tolvik,
};

constexpr std::size_t kImageSlotCount = 14;
static_assert(static_cast<std::size_t>(ImageSlot::Tolvik) + 1 == kImageSlotCount);

constexpr std::size_t slotIndex(ImageSlot slot) {
    return static_cast<std::size_t>(slot);
}

struct ImageSlotRow {
    ImageSlot slot;
    Picture picture;
    int loadPosition;  // 0 is loaded first
};

// One row for each slot, in slot order.
// clang-format off
constexpr ImageSlotRow kImageSlots[kImageSlotCount] = {
    {ImageSlot::J1,         Picture::J1,      0},
    {ImageSlot::J2,         Picture::J2,      1},
    {ImageSlot::J3,         Picture::J3,      2},
    {ImageSlot::CmapSource, Picture::Cmap2,   3},
    {ImageSlot::CmapWave,   Picture::Cmap2,   4},
    {ImageSlot::Velkor,     Picture::Velkor,  5},
    {ImageSlot::Write1,     Picture::Write1,  7},
    {ImageSlot::Write2,     Picture::Write2,  8},
    {ImageSlot::Write3,     Picture::Write3,  9},
    {ImageSlot::Write4,     Picture::Write4, 10},
    {ImageSlot::Write5,     Picture::Write5, 11},
    {ImageSlot::Write6,     Picture::Write6, 12},
    {ImageSlot::Write7,     Picture::Write7, 13},
    {ImageSlot::Tolvik,     Picture::Tolvik,  6},
};
// clang-format on

namespace image_slots_detail {
constexpr std::array<ImageSlot, kImageSlotCount> slotsInLoadOrder() {
    std::array<ImageSlot, kImageSlotCount> order{};
    for (std::size_t slot = 0; slot < kImageSlotCount; ++slot)
        order[static_cast<std::size_t>(kImageSlots[slot].loadPosition)] = kImageSlots[slot].slot;
    return order;
}

constexpr bool rowsInSlotOrder() {
    for (std::size_t slot = 0; slot < kImageSlotCount; ++slot)
        if (slotIndex(kImageSlots[slot].slot) != slot) return false;
    return true;
}

constexpr bool eachLoadPositionOnce() {
    bool seen[kImageSlotCount] = {};
    for (const ImageSlotRow& row : kImageSlots) {
        if (row.loadPosition < 0 || row.loadPosition >= static_cast<int>(kImageSlotCount) ||
            seen[row.loadPosition])
            return false;
        seen[row.loadPosition] = true;
    }
    return true;
}
}  // namespace image_slots_detail

static_assert(image_slots_detail::rowsInSlotOrder(), "row i is slot i");
static_assert(image_slots_detail::eachLoadPositionOnce(),
              "every slot is loaded exactly once, at a position of its own");

// The slots in the order the start-up loads them.
constexpr std::array<ImageSlot, kImageSlotCount> kSlotsInLoadOrder =
    image_slots_detail::slotsInLoadOrder();
