// frame_handover.h - whole frames from the thread that makes them to the
// thread that shows them.
//
// Usage (the maker, on its own thread):
//     std::uint8_t* bytes = beginFrame(handover);   // a buffer only the maker touches
//     fill(bytes);                                   // kDisplayBytes bytes
//     handOverFrame(handover);                       // now the latest frame
// (the shower, on its own thread):
//     if (const std::uint8_t* latest = takeLatestFrame(handover, shownSerial)) show(latest);
//
// Three buffers: one being filled, the latest handed over, the one on show.
// Handing over and taking only swap two of them under the lock, so neither
// side waits for the other's copy and no frame is ever seen half written.
// Frames handed over faster than they are taken are skipped, never mixed.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/display_memory.h"

struct FrameHandover {
    std::mutex mutex;
    std::array<std::vector<std::uint8_t>, 3> buffers = {
        std::vector<std::uint8_t>(kDisplayBytes, 0), std::vector<std::uint8_t>(kDisplayBytes, 0),
        std::vector<std::uint8_t>(kDisplayBytes, 0)};
    int filling = 0;                 // the maker's
    int latest = 1;                  // the latest handed over
    int shown = 2;                   // the shower's
    std::uint64_t latestSerial = 0;  // 0 until the first frame is handed over
};

// The maker's buffer for the next frame, kDisplayBytes long. Its contents
// are left over from an earlier frame: fill all of it.
std::uint8_t* beginFrame(FrameHandover& handover);

// The filled buffer becomes the latest frame; returns its serial (1, 2, ...).
std::uint64_t handOverFrame(FrameHandover& handover);

// The latest frame if it is newer than `shownSerial` (which is then updated),
// else nullptr. The bytes stay valid and unchanged until the next call that
// returns a frame.
const std::uint8_t* takeLatestFrame(FrameHandover& handover, std::uint64_t& shownSerial);

// The frame the last successful take returned (zeros before any).
const std::uint8_t* shownFrame(const FrameHandover& handover);
