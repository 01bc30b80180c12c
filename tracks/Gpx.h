#pragma once
// The GPX reader model: tracks, their segments and their points, read from GPX documents of any
// namespace (the root element's default namespace is the model's). Waypoints and routes of the
// file are not part of the model; other elements and attributes are ignored.
//
// Load reads from bytes, so files, downloads, tests and fuzzers share one path. It never throws:
// text that is not XML, or whose first element is not "gpx", is an error value that names the
// source. Plain values, safe from any thread.
#include "platform/core/Result.h"
#include "platform/text/DateTime.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One track point ("trkpt"): attributes "lat", "lon" and the optional children "ele" and "time".
struct Waypoint {
    double Longitude = 0;
    double Latitude = 0;
    std::optional<double> Elevation;
    std::optional<plat::DateTime> Time; // as written: "Z" times are UTC, offsets converted to local
};

struct TrackSegment {
    std::vector<Waypoint> TrackPoints; // "trkpt" children, in file order
};

struct Track {
    std::vector<TrackSegment> Segments; // "trkseg" children, in file order
};

class Gpx {
public:
    std::vector<Track> Tracks; // "trk" children of the root, in file order

    // GPX files bigger than this are refused before they are read.
    static constexpr std::size_t kMaxFileBytes = std::size_t(256) << 20;

    // `source` names the file or URL in error messages.
    static plat::Result<Gpx> Load(std::span<const std::uint8_t> bytes, std::string_view source);
    static plat::Result<Gpx> Load(std::string_view text, std::string_view source);
    // Reads the file (a regular file of at most kMaxFileBytes), then Load.
    static plat::Result<Gpx> LoadFile(const std::filesystem::path& path);

    // The number of track points over all tracks and segments.
    std::size_t pointCount() const;
};
