#include "platform/frame_handover.h"

#include <utility>

std::uint8_t* beginFrame(FrameHandover& handover) {
    return handover.buffers[static_cast<std::size_t>(handover.filling)].data();
}

std::uint64_t handOverFrame(FrameHandover& handover) {
    std::lock_guard<std::mutex> lock(handover.mutex);
    std::swap(handover.filling, handover.latest);
    return ++handover.latestSerial;
}

const std::uint8_t* takeLatestFrame(FrameHandover& handover, std::uint64_t& shownSerial) {
    {
        std::lock_guard<std::mutex> lock(handover.mutex);
        if (handover.latestSerial == shownSerial) return nullptr;
        std::swap(handover.latest, handover.shown);
        shownSerial = handover.latestSerial;
    }
    return shownFrame(handover);
}

const std::uint8_t* shownFrame(const FrameHandover& handover) {
    return handover.buffers[static_cast<std::size_t>(handover.shown)].data();
}
