// GPX documents (Gpx::Load): any bytes give a model or an error value that names the source, never
// a crash, a hang or an exception.
#include "fuzz/FuzzSupport.h"
#include "tracks/Gpx.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vfuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto gpx = Gpx::Load(std::span<const std::uint8_t>(data, size), "fuzz.gpx");
    if (gpx) {
        std::size_t points = 0;
        for (const Track& t : gpx->Tracks)
            for (const TrackSegment& s : t.Segments)
                points += s.TrackPoints.size();
        FUZZ_CHECK(points == gpx->pointCount());
        FUZZ_CHECK(points <= size); // every point is at least one element of the input
    } else {
        FUZZ_CHECK(!gpx.error().message.empty());
        FUZZ_CHECK(gpx.error().source == "fuzz.gpx");
    }
    return 0;
}
