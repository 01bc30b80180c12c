#include "engine/terrain/TIFFUtility.h"

#include "platform/image/ImageCodec.h"

#include <fmt/format.h>

#include <cmath>

namespace {
// Sample to height: no-data values are at or below 0, and a NaN or infinite sample would poison
// the tile's bounds and normals, so both lie on the ellipsoid.
float heightOf(float sample) {
    return std::isfinite(sample) && sample > 0.f ? sample : 0.f;
}
} // namespace

plat::Result<std::vector<float>> TIFFUtility::processTiff(std::span<const std::uint8_t> bytes, int n,
                                                          std::string_view source) {
    if (n < 1)
        return plat::fail(fmt::format("Cannot decode TIFF {}: a grid of {} samples per side", source, n),
                          source);
    plat::DecodeOptions options;
    options.source = source;
    // Nothing bigger than the expected grid is ever allocated.
    options.limits.maxSide = n;
    options.limits.maxPixels = std::int64_t{n} * n;
    auto decoded = plat::decodeTiffFloat(bytes, options);
    if (!decoded.ok()) return std::move(decoded).failure();
    const plat::Image& img = *decoded;
    if (img.width != n || img.height != n)
        return plat::fail(fmt::format("Cannot decode TIFF {}: {}x{} samples where {}x{} are expected", source,
                                      img.width, img.height, n, n),
                          source);
    const auto un = static_cast<std::size_t>(n);
    std::vector<float> heights(un * un);
    int nonFinite = 0;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const float sample = img.floatAt(c, r);
            if (!std::isfinite(sample)) ++nonFinite;
            heights[un * static_cast<std::size_t>(c) + static_cast<std::size_t>(n - 1 - r)] =
                heightOf(sample);
        }
    plat::Result<std::vector<float>> out(std::move(heights));
    if (nonFinite > 0)
        out.addWarning(fmt::format("{} has {} samples that are no numbers; they lie on the ellipsoid", source,
                                   nonFinite));
    return out;
}
