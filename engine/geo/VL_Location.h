#pragma once
// The one geographic position record of the program: device fixes, track points, waypoints, marker
// positions, camera targets and search results. Shared by reference (std::shared_ptr): lists hold
// the records themselves, not copies. Its text forms use a decimal point and en-US dates whatever
// the process locale.
#include "platform/core/Result.h"
#include "platform/text/DateTime.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class VL_Location;
class VL_RouteWayPoint;
using VL_LocationList = std::vector<std::shared_ptr<VL_Location>>;

class VL_Location {
public:
    float lat = 0;      // degrees, geodetic, WGS84
    float lng = 0;      // degrees, east positive
    float altitude = 0; // metres, as the source gives it
    float bearing = 0;  // degrees clockwise from north
    float verticalAccuracy = 0;
    float horizontalAccuracy = 0;
    plat::DateTime dateTime; // with its kind
    std::optional<std::string> trackReferenceGUID;
    std::string locationID; // empty unless a caller sets it

    // The host of the outside web map's place pages (a setting; scheme and authority).
    static inline std::string outsideMapHost = "https://www.google.com";

    // All numbers 0, the minimum date-time.
    VL_Location() = default;
    // Stamped with the current local time.
    VL_Location(float Lat, float Lng, float Altitude);
    VL_Location(float lat, float lng, float altitude, plat::DateTime dateTime);
    VL_Location(float lat, float lng, float altitude, float bearing, plat::DateTime dateTime);
    VL_Location(float lat, float lng, float altitude, float bearing, float verticalAccuracy,
                float horizontalAccuracy, plat::DateTime dateTime);

    // {"lat":..,"lng":..,"altitude":..,"vertical_accuracy":..,"horizontal_accuracy":..,"time":".."}
    // without blanks, numbers as float text, time as UTC text with milliseconds. A NaN or infinite
    // number is written as null (readers below read null back as NaN), so one bad value never makes
    // a whole track document invalid.
    std::string ToJSON() const;
    // "[" + the ToJSON texts joined by "," + "]".
    static std::string LocationList2Json(const VL_LocationList& list);

    // The position object of the device's location library: "lat", "lng", "altitude", "bearing",
    // "vertical_accuracy", "horizontal_accuracy" (absent: 0) and the date text "dateTime".
    // The parsers below fail, saying what is wrong, on text or a node they cannot read.
    static plat::Result<std::shared_ptr<VL_Location>> CreateFromJSON(std::string_view jsonString);
    // One line of the recording file: lat,lng,altitude,bearing,verticalAccuracy,horizontalAccuracy,
    // date-time (more pieces ignored; fewer is an error).
    static plat::Result<std::shared_ptr<VL_Location>> CreateFromString(std::string_view pointdata);
    // An array of position arrays [lng, lat, altitude, unix seconds] (missing elements read as 0).
    static plat::Result<VL_LocationList> CreateLocationListFromJSONNode(const nlohmann::json& data);
    // An array of ToJSON objects (bearing 0).
    static plat::Result<VL_LocationList> CreateLocationListFromJSON(const nlohmann::json& data);

    // Float texts of lat, lng, altitude and the default en-US date text, joined by blanks.
    std::string ToString() const;
    // Float texts of lat, lng and altitude joined by blanks.
    std::string ToLatLngString() const;
    // Same lat, lng and altitude exactly; null is never equal.
    bool Equals(const VL_Location* obj) const;
    // The place page of the outside web map: host + "/maps/place/" + DMS texts + "/@lat,lng,20z".
    std::string getGoogleMapsLink() const;
    // The Location of each waypoint, in order: the same records, not copies.
    static VL_LocationList
    waypointList2LocationList(const std::vector<std::shared_ptr<VL_RouteWayPoint>>& list);
};
