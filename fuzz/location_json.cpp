// The device location library's position object (VL_Location::CreateFromJSON).
#include "fuzz/LocationChecks.h"

#include <string_view>

// Local time is fixed to UTC before the first input, so results don't depend on the machine's time
// zone.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vfuzz::useUtcAsLocalTime();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto loc = VL_Location::CreateFromJSON({reinterpret_cast<const char*>(data), size});
    if (loc) {
        // Success and a non-null pointer are separate conditions, both needed before the double
        // dereference.
        FUZZ_CHECK(*loc != nullptr);
        vfuzz::checkLocation(**loc);
    } else {
        FUZZ_CHECK(!loc.error().message.empty());
    }
    return 0;
}
