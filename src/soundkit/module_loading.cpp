// Reading an XM module into the kit's module record, and releasing it.
#include <xmp.h>

#include <vector>

#include "soundkit/kit.h"
#include "soundkit/xm_header.h"

namespace {

// Larger modules than this are refused before they are read into memory.
constexpr std::int64_t kLargestModuleBytes = 64 * 1024 * 1024;

}  // namespace

int loadModule(KitModule& module, KitStream& stream) {
    const std::int64_t length = stream.length();
    if (length > kLargestModuleBytes) return kLoadTooLarge;
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    std::size_t got = 0;
    while ((got = stream.read(chunk, sizeof chunk)) > 0) {
        if (bytes.size() + got > static_cast<std::size_t>(kLargestModuleBytes))
            return kLoadTooLarge;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    switch (checkXmHeader(bytes.data(), bytes.size())) {
        case XmHeaderCheck::Accepted:
            break;
        case XmHeaderCheck::TooShort:
            return kLoadTooShort;
        case XmHeaderCheck::BadSignature:
        case XmHeaderCheck::BadMarker:
            return kLoadNotXm;
        case XmHeaderCheck::VersionTooOld:
            return kLoadTooOld;
        case XmHeaderCheck::NoInstruments:
            return kLoadNoInstruments;
    }
    xmp_context ctx = xmp_create_context();
    if (ctx == nullptr) return kLoadOutOfMemory;
    module.player = ctx;  // freeModule releases it, whatever follows
    if (xmp_load_module_from_memory(ctx, bytes.data(), static_cast<long>(bytes.size())) != 0)
        return kLoadRefusedByPlayer;
    module.loaded = true;
    return 0;
}

void freeModule(KitModule& module) {
    if (module.player != nullptr) {
        auto ctx = static_cast<xmp_context>(module.player);
        if (module.loaded) xmp_release_module(ctx);
        xmp_free_context(ctx);
    }
    module = KitModule{};
}
