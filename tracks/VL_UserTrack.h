#pragma once
// The one record of a track or planned route of the user, and its text forms: the server JSON read
// and written, the route metadata JSON and the GPX 1.1 export. Readers never throw: malformed input
// becomes an error value or is skipped with a log line. Records are main-thread objects, except that
// the JSON and GPX writers may run on a worker on a record nobody changes meanwhile.
#include "app/records/VL_CloudSyncableObject.h"
#include "engine/geo/VL_Location.h"
#include "platform/core/Handle.h"
#include "platform/core/Result.h"
#include "platform/text/DateTime.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class KaltoLine;
class VL_ActivityType;
class VL_RouteWayPoint;

class VL_UserTrack : public VL_CloudSyncableObject, public std::enable_shared_from_this<VL_UserTrack> {
public:
    using WaypointList = std::vector<std::shared_ptr<VL_RouteWayPoint>>;

    std::string TrackName;
    std::string TrackDescription;
    bool IsPublic = false;
    plat::DateTime RecordDate;
    std::shared_ptr<VL_ActivityType> ActivityType; // null: no activity
    std::int32_t UserID = 0;
    bool IsRoute = false;
    bool isStrava = false;
    WaypointList Waypoints;
    float EstimatedDistance = 0;
    float EstimatedElevationGain = 0;
    plat::TimeSpan EstimatedDuration;
    // The points in time order; shared with the statistics and the drawn line. Null: no points list.
    std::shared_ptr<VL_LocationList> TrackPoints;
    float EstimatedElevationLoss = 0;
    float MaxAlt = 0;
    float MinAlt = 0;
    // The line showing the track on the globe while it is drawn there; run-time only, never stored.
    plat::Handle<KaltoLine> kaltoLine;

    // New record with the default activity (when the activity service exists).
    VL_UserTrack();
    // New record filled from one server track object (see InitFromJSONNode; a node that is not an
    // object leaves the new record as it is, logged).
    explicit VL_UserTrack(const nlohmann::json& node);
    // New record of recorded points (the list itself, not a copy), named "Track : " and the last
    // point's date-time in the en-US general form, recorded now, public, without activity. An empty
    // list names the record after the current time.
    explicit VL_UserTrack(std::shared_ptr<VL_LocationList> points);

    // A record from the JSON text of one server track; fails on text that is not a JSON object.
    static plat::Result<std::shared_ptr<VL_UserTrack>> FromJSONText(std::string_view jsonText);
    // The server's track list: one record per object of the JSON array, in order. Text that is not
    // a JSON array fails; elements that are not objects are skipped (logged).
    static plat::Result<std::vector<std::shared_ptr<VL_UserTrack>>>
    getUserTracksFromJson(std::string_view jsonText);
    // Route `index` of a routing answer; an absent answer (null) gives a route without points.
    // Fails when the answer has no such route or its coordinates cannot be read.
    static plat::Result<std::shared_ptr<VL_UserTrack>>
    UserTrackFromRouteComputationAPI(const nlohmann::json* answer, int index);

    void setDefaultActivityType();
    // Fills the fields present in one server track object; keys of the wrong type are skipped.
    // Fails only when the node is not an object.
    plat::Status InitFromJSONNode(const nlohmann::json& node);
    // Waypoints and estimates from the route metadata text; absent, "null" or unreadable text
    // changes nothing (unreadable is logged).
    void populateFieldsFromMetadata(const std::string* metadata);
    void populateFieldsFromMetadata(std::string_view metadata);

    // {"waypoints":[...],"d+":..,"distance":..,"duration":..} with every double quote escaped by a
    // backslash, ready to stand between quotes in the track JSON.
    std::string Metadata() const;
    // The server JSON written on upload, one line. Without an activity "activity_type_id" is left
    // out; numbers that are not finite are written as null.
    std::string toJSON() const;
    // The GPX 1.1 document; the empty text (and a warning) when there are no points.
    std::string toGPX() const;

    // Draws this track on the globe through SorvinUserTracksVisualisationManager (smoothed unless
    // nofilter). The record must be owned by a std::shared_ptr; otherwise nothing is drawn (logged).
    void add2KaltoMap(bool nofilter = false);
    // Takes the line of this GUID off the globe.
    void removeFromKaltoMap();

    // True when the logged user's stored id text (preference "id") is UserID in decimal; false
    // when nobody is logged in.
    bool isOwnedByLoggedUser() const;

    // Replaces point altitudes by the terrain server's elevations (POST "/terrainserver/elevations",
    // 10 s): every point, or with onlyAltitudeUnderTerrain only those below the terrain. The points
    // of the list as it is now are changed when the answer comes (main thread). A failed request, or
    // an answer that is not one number per point, logs "fix altitude error <status>", changes
    // nothing and calls onError. Without points, onSuccess is called at once.
    void fixAltitudesAsync(std::function<void()> onSuccess, std::function<void()> onError,
                           bool onlyAltitudeUnderTerrain);

    // Identifiers safe to become file names: letters, digits, "-", "_", ".", 1 to 128 characters,
    // not "." or "..".
    static bool isSafeGUID(std::string_view guid);
};
