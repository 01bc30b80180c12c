/*
 * Flattens a parsed GPX document into one list of locations; both loaders, from a path or from
 * bytes, only parse, report failures and hand over to fromGpx.
 */
#include "layers/features/KaltoTrackFile2KaltoTrackPoints.h"

#include "platform/core/Log.h"
#include "tracks/Gpx.h"

// Track and segment boundaries are not kept: segments of 3 and 2 points become one list of 5.
// Coordinates are narrowed to float.
VL_LocationList KaltoTrackFile2KaltoTrackPoints::fromGpx(const Gpx& gpx) {
    VL_LocationList out;
    out.reserve(gpx.pointCount());
    // Taken once before the loop, so points without a time in one call share the same time.
    const plat::DateTime readAt = plat::DateTime::now();
    for (const Track& track : gpx.Tracks)
        for (const TrackSegment& segment : track.Segments)
            for (const Waypoint& w : segment.TrackPoints)
                out.push_back(std::make_shared<VL_Location>(
                    static_cast<float>(w.Latitude), static_cast<float>(w.Longitude),
                    static_cast<float>(w.Elevation.value_or(0.0)), w.Time.value_or(readAt)));
    return out;
}

VL_LocationList KaltoTrackFile2KaltoTrackPoints::gpx2TrackPoints(const std::string& filePath) {
    auto gpx = Gpx::LoadFile(filePath);
    if (!gpx) {
        plat::logErrorF("GPX file not read: {} ({})", gpx.error().message, filePath);
        return {};
    }
    VL_LocationList out = fromGpx(*gpx);
    // A readable file without points is logged separately from an unreadable one, though both
    // return an empty list.
    if (out.empty()) plat::logErrorF("GPX file has no track points ({})", filePath);
    return out;
}

VL_LocationList KaltoTrackFile2KaltoTrackPoints::gpx2TrackPoints(std::span<const std::uint8_t> bytes,
                                                                 std::string_view source) {
    auto gpx = Gpx::Load(bytes, source);
    if (!gpx) {
        plat::logErrorF("GPX file not read: {} ({})", gpx.error().message, source);
        return {};
    }
    VL_LocationList out = fromGpx(*gpx);
    if (out.empty()) plat::logErrorF("GPX file has no track points ({})", source);
    return out;
}
