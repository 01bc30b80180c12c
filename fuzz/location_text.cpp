// One line of the recording file (VL_Location::CreateFromString).
#include "fuzz/LocationChecks.h"

// Each input is taken whole as one line, never split, and must end as a checked location or an
// error with a message.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vfuzz::useUtcAsLocalTime();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto loc = VL_Location::CreateFromString({reinterpret_cast<const char*>(data), size});
    if (loc) {
        // The result wraps a pointer, which must be set too.
        FUZZ_CHECK(*loc != nullptr);
        vfuzz::checkLocation(**loc);
    } else {
        FUZZ_CHECK(!loc.error().message.empty());
    }
    return 0;
}
