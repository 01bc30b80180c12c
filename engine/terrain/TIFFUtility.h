#pragma once
// Elevation tiles as single-band 32-bit float TIFF files: n x n samples, row 0 at the north edge.
// Heights come out in the order of the tile grids: column j (from the west) times n plus row i
// (from the south). Samples at or below 0 (no-data values such as -9999) and non-finite samples
// become 0. Pure functions, safe from any thread.
#include "platform/core/Result.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TIFFUtility {
public:
    // n * n heights. Fails (with a message naming `source`) for bytes that are no TIFF, a truncated
    // or corrupt file, a picture that is not single-band float, and any size other than n x n. NaN
    // or infinite samples (now 0) are counted in a warning.
    static plat::Result<std::vector<float>> processTiff(std::span<const std::uint8_t> bytes, int n,
                                                        std::string_view source = {});
};
