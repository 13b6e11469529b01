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
    if (length > kLargestModuleBytes) return kKitTooLarge;
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    std::size_t got = 0;
    while ((got = stream.read(chunk, sizeof chunk)) > 0) {
        if (bytes.size() + got > static_cast<std::size_t>(kLargestModuleBytes)) return kKitTooLarge;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    const int header = checkXmHeader(bytes.data(), bytes.size());
    if (header != kKitOk) return header;
    xmp_context ctx = xmp_create_context();
    if (ctx == nullptr) return kKitOutOfMemory;
    module.player = ctx;  // freeModule releases it, whatever follows
    if (xmp_load_module_from_memory(ctx, bytes.data(), static_cast<long>(bytes.size())) != 0)
        return kKitRefusedByPlayer;
    module.loaded = true;
    return kKitOk;
}

void freeModule(KitModule& module) {
    if (module.player != nullptr) {
        auto ctx = static_cast<xmp_context>(module.player);
        if (module.loaded) xmp_release_module(ctx);
        xmp_free_context(ctx);
    }
    module = KitModule{};
}
