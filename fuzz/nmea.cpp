// NMEA 0183 text replayed by the simulated position library (plat::parseNmea).
#include "fuzz/FuzzSupport.h"
#include "platform/device/SimPositionSource.h"
#include "platform/text/NumberText.h"

#include <cmath>

// Parses the input into a list of fixes, checks their ranges and time order, and formats each one
// as a recording line to check its shape.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vfuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto fixes = plat::parseNmea({reinterpret_cast<const char*>(data), size});
    if (!fixes) {
        FUZZ_CHECK(!fixes.error().message.empty());
        return 0;
    }
    // A successful parse holds at least one fix; text that yields none has to come back as an
    // error.
    FUZZ_CHECK(!fixes->empty() && fixes->size() <= plat::kMaxSimFixes);
    double last = 0;
    for (const plat::SimFix& f : *fixes) {
        FUZZ_CHECK(std::isfinite(f.lat) && std::fabs(f.lat) <= 90);
        FUZZ_CHECK(std::isfinite(f.lng) && std::fabs(f.lng) <= 180);
        FUZZ_CHECK(std::isfinite(f.altitude) && std::isfinite(f.bearing));
        // Offsets may repeat but not go back: 0, 1, 1 passes and 0, 2, 1 fails. Starting from 0
        // also rules out a negative first offset.
        FUZZ_CHECK(f.offsetSeconds >= last);
        last = f.offsetSeconds;
        // The recording file's line of a fix has its seven fields.
        const std::string line = plat::temptrackLine(f);
        std::size_t commas = 0;
        for (char c : line)
            commas += c == ',';
        // Seven fields need six separators, so a number written with a decimal comma would make
        // seven and fail.
        FUZZ_CHECK(commas == 6);
    }
    return 0;
}
