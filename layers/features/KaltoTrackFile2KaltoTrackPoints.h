#pragma once
// GPX files as lists of locations, for lines: every track point of every segment of every track, in
// file order. A point without a time gets the time of reading (the process clock's local now), one
// without an elevation 0. A file that cannot be read, is no GPX document or has no track point gives
// an empty list and an error line in the log; nothing is thrown. Main thread or any thread (no scene access).
#include "engine/geo/VL_Location.h"

#include <span>
#include <string>
#include <string_view>

class Gpx;

class KaltoTrackFile2KaltoTrackPoints {
public:
    static VL_LocationList gpx2TrackPoints(const std::string& filePath);
    // The same from bytes already read (`source` names them in the log).
    static VL_LocationList gpx2TrackPoints(std::span<const std::uint8_t> bytes, std::string_view source);
    static VL_LocationList fromGpx(const Gpx& gpx);
};
