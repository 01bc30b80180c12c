#pragma once
// Turns the text of an OpenAir airspace file into a GeoJSON feature collection: one "Polygon"
// feature per airspace, with its name, class, limits and the other commands of its record as text
// properties. Stateless: safe from any thread.
//
// Reading rules, on a string view (files, tests and the fuzzer share one path):
// - lines end at CR or LF; lines over kMaxLineBytes are errors of their airspace, which is left out;
// - "DP" points, "V X=" centres, "DC" circles, "DA r,a1,a2" arcs and "DB p1,p2" arcs between two
//   points turn in the direction of the last "V D=" of the airspace (clockwise unless "-"); the
//   numeric "DB from,to,radius" form turns the shorter way;
// - a line that cannot be read adds no point and is reported with its line number; the airspace
//   still converts.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace AirspaceConverter {

class OpenAirToGeoJsonConverter {
public:
    static constexpr std::size_t kMaxLineBytes = 4096;
    // A bigger text is refused whole (an OpenAir file of a whole country is a few megabytes).
    static constexpr std::size_t kMaxContentBytes = std::size_t{64} << 20;
    // Reported lines beyond this many are only counted in the log.
    static constexpr std::size_t kMaxLoggedIssues = 100;
    static constexpr double kEarthRadiusNm = 3443.92;

    struct Coordinate {
        double Longitude = 0;
        double Latitude = 0;

        // Equal when both differ by less than 1e-6 degrees.
        bool operator==(const Coordinate& o) const;
        nlohmann::ordered_json ToGeoJsonArray() const;
        struct Hash {
            std::size_t operator()(const Coordinate& c) const;
        };
    };

    struct AirspaceRecord {
        std::optional<std::string> Name; // none until an "AN" line
        std::string Class;
        std::string LowerLimit;
        std::string UpperLimit;
        std::vector<Coordinate> Coordinates;
        // Upper-case command -> value, in order of first insertion.
        std::vector<std::pair<std::string, std::string>> AdditionalProperties;
    };

    // A line that could not be read, with its 1-based number in the file.
    struct LineIssue {
        std::size_t line = 0;
        std::string message;
    };

    // ParseOpenAir, then ConvertToGeoJson, written as indented JSON text (bytes that are not UTF-8
    // become U+FFFD). Unreadable lines are logged.
    std::string ConvertString(std::string_view openAirContent, bool enableDebug) const;
    // The records, unreadable lines logged as warnings with their line numbers.
    std::vector<AirspaceRecord> ParseOpenAir(std::string_view content, bool enableDebug) const;
    // The same, the unreadable lines collected into `issues` instead of the log.
    std::vector<AirspaceRecord> ParseOpenAir(std::string_view content, bool enableDebug,
                                             std::vector<LineIssue>& issues) const;
    nlohmann::ordered_json ConvertToGeoJson(const std::vector<AirspaceRecord>& records) const;

    // Accepted forms: "N45:30:00 E006:10:00", "N45:30:00.5 E006:10:00.5", "N45.5 E6.1",
    // "45.5N 6.1E", "45:30:00 N 006:10:00 E", "45:30:00N 006:10:00E", "45:30.500 N 006:10.000 E".
    // Minutes and seconds above 59 add up; latitudes beyond 90 or longitudes beyond 180 are refused.
    std::optional<Coordinate> ParseCoordinate(std::string_view text, bool enableDebug) const;
    // Nautical miles; "KM" and "MI" units convert, others read as nautical miles; 0 when unreadable.
    double ParseRadius(std::string_view text) const;
    // "r,a1,a2": the arc from bearing a1 to a2 in the given direction; empty when unreadable.
    std::vector<Coordinate> ParseArcWithRadius(std::string_view value, const Coordinate& centre,
                                               bool clockwise = true) const;
    // "p1,p2": the arc from p1 to p2 around the centre in the given direction; "from,to,radius": the
    // shorter arc between the two bearings. Empty when unreadable.
    std::vector<Coordinate> ParseArcBetweenBearings(std::string_view value, const Coordinate& centre,
                                                    bool clockwise = true) const;
    // n + 1 points, the last one at bearing 360 (the first again).
    std::vector<Coordinate> CreateCircle(const Coordinate& centre, double radiusNm, int segments) const;
    // The shorter way from one bearing to the other (exactly 180 turns clockwise).
    std::vector<Coordinate> CreateArc(const Coordinate& centre, double radiusNm, double fromBearing,
                                      double toBearing) const;
    // `sweep` degrees from `fromBearing`, clockwise when positive.
    std::vector<Coordinate> CreateSweep(const Coordinate& centre, double radiusNm, double fromBearing,
                                        double sweep) const;
    // Great-circle destination on a sphere of kEarthRadiusNm; the longitude is not wrapped.
    Coordinate CalculateDestination(const Coordinate& start, double bearingDeg, double distanceNm) const;
    // Initial great-circle bearing (degrees, 0..360) and distance (nautical miles) between points.
    static double InitialBearing(const Coordinate& from, const Coordinate& to);
    static double Distance(const Coordinate& from, const Coordinate& to);
};

} // namespace AirspaceConverter
