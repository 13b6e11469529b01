// The libFuzzer entry of one fuzz target: VORNITCH_FUZZ_ENTRY names its
// function in fuzz_entries.h (set by fuzz/CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t byteCount) {
    VORNITCH_FUZZ_ENTRY(bytes, byteCount);
    return 0;
}
