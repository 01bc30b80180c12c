#pragma once
// A loopback stand-in of the makers' track API beside the account API of AccountApiServer (same
// server): a store of track objects per user, kept in upload order.
//
//   GET    /<user>/tracks.json                 the user's tracks, without their points
//   GET    /<user>/tracks/<uid>.json?full=true one track with "linestring"; 404 when unknown
//   POST   /tracks.json                        stores the body's track; 422 for a known "track_uid"
//   PUT    /<user>/tracks/<uid>.json           replaces a known track; 404 when unknown
//   DELETE /<user>/tracks/<uid>.json           forgets it; 404 when unknown
//   POST   /terrainserver/elevations           "lat,lng;lat,lng..." -> one elevation per point
//
// Track routes answer 401 unless "email" and "user-token" name an account whose user name is the
// one in the path (the upload files the track under the account of its headers). Stored tracks get
// "updated_at" = the server's clock (settable) and "user_id" = the account id; their points become
// "linestring"."coordinates" [lng, lat, altitude, unix seconds] as the real server keeps them.
// Faults come from http().setFault on the route's method and path, or a later http().route.
#include "tests/support/services/AccountApiServer.h"

#include "platform/text/DateTime.h"

#include <nlohmann/json.hpp>

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace vtest {

class TrackApiServer {
public:
    static constexpr const char* kElevationsPath = "/terrainserver/elevations";
    static constexpr const char* kInsertPath = "/tracks.json";

    TrackApiServer();

    AccountApiServer& accounts() { return accounts_; }
    LoopbackHttpServer& http() { return accounts_.http(); }
    std::string baseUrl() const { return accounts_.baseUrl(); }

    // Adds the account and its (empty) track store, and routes its user name's paths.
    void addUser(StandInAccount account);

    // The clock written into "updated_at" (UTC); unset: the real time.
    void setNow(plat::DateTime utc);
    plat::DateTime now() const;

    // A track object stored directly (as another device would have uploaded it). Its "updated_at"
    // is kept when given.
    void putTrack(const std::string& user, nlohmann::ordered_json track);
    std::vector<nlohmann::ordered_json> tracks(const std::string& user) const;
    std::optional<nlohmann::ordered_json> track(const std::string& user, const std::string& uid) const;

    // The elevation answered for every point, and how many values to add to (or take from) the
    // answer so that it does not match the request.
    void setElevation(double metres);
    void setElevationCountError(int extra);

    static std::string listPath(const std::string& user) { return "/" + user + "/tracks.json"; }
    static std::string trackPath(const std::string& user, const std::string& uid) {
        return "/" + user + "/tracks/" + uid + ".json";
    }

private:
    // The user name of the account the request's headers name, or "" (not authorized).
    std::string userOf(const HttpRequestRecord& r) const;
    nlohmann::ordered_json stored(nlohmann::ordered_json upload, const StandInAccount& account) const;

    mutable std::mutex mutex_;
    std::map<std::string, std::vector<nlohmann::ordered_json>> store_;
    std::optional<plat::DateTime> now_;
    double elevation_ = 1234.5;
    int elevationCountError_ = 0;
    AccountApiServer accounts_; // last: its server stops before the tables go
};

} // namespace vtest
