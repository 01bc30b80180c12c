/*
 * Keeps a list of JSON tracks per user and serves it through the routes of the account server. The
 * constructor registers the upload and elevation routes, which are shared by all users; a user's
 * own paths exist only after addUser. An upload or replacement passes through stored(), which
 * gives it the server's form, and the answers leave through stripped() unless the full track was
 * asked for. mutex_ guards the store, the clock and the elevation settings, and handlers find the
 * user from the headers before taking it.
 */
#include "tests/support/services/TrackApiServer.h"

#include "platform/text/NumberText.h"

#include <algorithm>
#include <string_view>

namespace vtest {

namespace {

using Json = nlohmann::ordered_json;

HttpReply json(int status, const Json& body) {
    return HttpReply{status, body.dump(), "application/json", {}};
}

HttpReply notAuthorized() {
    return json(401, Json{{"error", "You need to sign in or sign up before continuing."}});
}

// The "<uid>" of "/<user>/tracks/<uid>.json", or "".
std::string uidOf(std::string_view path, const std::string& user) {
    const std::string head = "/" + user + "/tracks/";
    if (!path.starts_with(head) || !path.ends_with(".json")) return {};
    // The 5 is the length of ".json". For user "ada", "/ada/tracks/t1.json" has 19 characters and
    // a head of 12, leaving 2 for "t1". The head ends in "/", so it cannot overlap the suffix and
    // the length cannot go below zero.
    return std::string(path.substr(head.size(), path.size() - head.size() - 5));
}

std::string iso(plat::DateTime utc) {
    return utc.toUniversalTime().toIsoString();
}

// Works on its own copy, so the track in the store keeps its "linestring".
Json stripped(Json track) {
    track.erase("linestring");
    return track;
}

} // namespace

TrackApiServer::TrackApiServer() {
    accounts_.routeAuthenticated("POST", kInsertPath, [this](const HttpRequestRecord& r) {
        const std::string user = userOf(r);
        if (user.empty()) return notAuthorized();
        // With exceptions turned off, invalid JSON gives a discarded value, which is not an object
        // and so falls into the 400 below.
        Json body = Json::parse(r.body, nullptr, false);
        if (!body.is_object() || !body.contains("track_uid") || !body["track_uid"].is_string())
            return json(400, Json{{"error", "not a track"}});
        const std::string uid = body["track_uid"].get<std::string>();
        std::lock_guard lock(mutex_);
        auto& list = store_[user];
        if (std::any_of(list.begin(), list.end(), [&](const Json& t) { return t["track_uid"] == uid; }))
            return json(422, Json{{"errors", {{"track_uid", {"has already been taken"}}}}});
        // The account can be dereferenced because userOf has already found one under the same
        // email header.
        list.push_back(stored(std::move(body), *accounts_.account(r.header("email"))));
        return json(201, stripped(list.back()));
    });
    accounts_.http().route("POST", kElevationsPath, [this](const HttpRequestRecord& r) {
        // Points are counted by their separators: "1,2;3,4" has one ";" and so two points, and an
        // empty body has none. With a count error of -1 that request gets one value; the clamp
        // below keeps a larger negative error from making the count negative.
        std::size_t points = r.body.empty() ? 0 : 1;
        for (char c : r.body)
            if (c == ';') ++points;
        std::lock_guard lock(mutex_);
        const long count = std::max(0L, static_cast<long>(points) + elevationCountError_);
        Json out = Json::array();
        for (long i = 0; i < count; ++i)
            out.push_back(elevation_);
        return json(200, out);
    });
}

void TrackApiServer::addUser(StandInAccount account) {
    // Copied first, because the account is moved away on the next line.
    const std::string user = account.username;
    accounts_.addAccount(std::move(account));
    {
        std::lock_guard lock(mutex_);
        // Creates an empty list for a new user; the tracks of a user already in the store are
        // kept.
        store_[user];
    }
    // Every route of the user checks that the headers name this very user.
    auto guarded = [this, user](auto handler) {
        return [this, user, handler](const HttpRequestRecord& r) {
            // routeAuthenticated accepts the headers of any account in the table, so without this
            // test one user's token would open another user's paths.
            if (userOf(r) != user) return notAuthorized();
            return handler(r);
        };
    };
    accounts_.routeAuthenticated("GET", listPath(user), guarded([this, user](const HttpRequestRecord&) {
                                     std::lock_guard lock(mutex_);
                                     Json out = Json::array();
                                     for (const Json& t : store_[user])
                                         out.push_back(stripped(t));
                                     return json(200, out);
                                 }));
    const std::string tracks = "/" + user + "/tracks/*";
    accounts_.routeAuthenticated("GET", tracks, guarded([this, user](const HttpRequestRecord& r) {
                                     // A path that does not end in ".json" gives an empty uid,
                                     // which the loop never matches, so it ends in the 404.
                                     const std::string uid = uidOf(r.path, user);
                                     std::lock_guard lock(mutex_);
                                     for (const Json& t : store_[user])
                                         if (!uid.empty() && t["track_uid"] == uid)
                                             return json(200, r.param("full") == "true" ? t : stripped(t));
                                     return json(404, Json{{"error", "not found"}});
                                 }));
    accounts_.routeAuthenticated("PUT", tracks, guarded([this, user](const HttpRequestRecord& r) {
                                     const std::string uid = uidOf(r.path, user);
                                     Json body = Json::parse(r.body, nullptr, false);
                                     if (!body.is_object()) return json(400, Json{{"error", "not a track"}});
                                     // The uid of the path wins over the one in the body, so a
                                     // replacement cannot rename a track or make it a duplicate of
                                     // another.
                                     body["track_uid"] = uid;
                                     auto owner = accounts_.account(r.header("email"));
                                     std::lock_guard lock(mutex_);
                                     for (Json& t : store_[user])
                                         if (!uid.empty() && t["track_uid"] == uid) {
                                             // Replaces the whole track at its place in the list:
                                             // upload order stays, and fields missing from the
                                             // body are gone. Moving body inside the loop is fine
                                             // because the handler returns at once.
                                             t = stored(std::move(body), *owner);
                                             return json(200, stripped(t));
                                         }
                                     return json(404, Json{{"error", "not found"}});
                                 }));
    accounts_.routeAuthenticated("DELETE", tracks, guarded([this, user](const HttpRequestRecord& r) {
                                     const std::string uid = uidOf(r.path, user);
                                     std::lock_guard lock(mutex_);
                                     auto& list = store_[user];
                                     const auto before = list.size();
                                     // Removes every track with this uid, while GET and PUT act on
                                     // the first one; putTrack can store duplicates. The change in
                                     // size tells a deletion from an unknown uid.
                                     std::erase_if(list,
                                                   [&](const Json& t) { return t["track_uid"] == uid; });
                                     return json(list.size() < before ? 200 : 404, Json::object());
                                 }));
}

std::string TrackApiServer::userOf(const HttpRequestRecord& r) const {
    auto account = accounts_.account(r.header("email"));
    // An account with an empty token is refused outright; otherwise an empty "user-token" value
    // would match it.
    if (!account || account->token.empty() || account->token != r.header("user-token")) return {};
    return account->username;
}

// Turns "track_points" into "linestring" and stamps owner and time. Without an array of points the
// coordinates are empty, and a "linestring" sent by the client is overwritten. The points must be
// objects, since value() throws on other types. Call it with mutex_ held, because now() reads the
// clock without locking.
Json TrackApiServer::stored(Json upload, const StandInAccount& account) const {
    Json coordinates = Json::array();
    if (auto it = upload.find("track_points"); it != upload.end() && it->is_array()) {
        for (const Json& p : *it) {
            // Seconds since the Unix epoch, fractions included: a time one minute after the epoch
            // gives 60.0. A missing or unreadable time stays 0.
            double seconds = 0;
            if (p.contains("time") && p["time"].is_string())
                if (auto d = plat::DateTime::parse(p["time"].get<std::string>()))
                    seconds =
                        static_cast<double>(d->toUniversalTime().ticks() - plat::DateTime::kUnixEpochTicks) /
                        plat::TimeSpan::kTicksPerSecond;
            coordinates.push_back(Json::array(
                {p.value("lng", Json()), p.value("lat", Json()), p.value("altitude", Json()), seconds}));
        }
        upload.erase(it);
    }
    upload["user_id"] = account.id;
    upload["updated_at"] = iso(now());
    upload["linestring"] = Json{{"type", "LineString"}, {"coordinates", coordinates}};
    return upload;
}

void TrackApiServer::setNow(plat::DateTime utc) {
    std::lock_guard lock(mutex_);
    now_ = utc;
}

plat::DateTime TrackApiServer::now() const {
    // Called with the lock held by the routes; the clock is read without taking it again.
    return now_ ? *now_ : plat::DateTime::utcNow();
}

// Stores the track as given, without the conversion of stored() or a check for duplicates, so its
// points must already be in "linestring". It must be an object with a "track_uid", because the
// routes read that key without testing for it.
void TrackApiServer::putTrack(const std::string& user, Json track) {
    std::lock_guard lock(mutex_);
    if (!track.contains("updated_at")) track["updated_at"] = iso(now());
    store_[user].push_back(std::move(track));
}

std::vector<Json> TrackApiServer::tracks(const std::string& user) const {
    std::lock_guard lock(mutex_);
    // find, unlike operator[], does not create a list for an unknown user.
    auto it = store_.find(user);
    return it == store_.end() ? std::vector<Json>{} : it->second;
}

std::optional<Json> TrackApiServer::track(const std::string& user, const std::string& uid) const {
    // Searches the copy that tracks() returns, so no lock is held here; tracks() takes mutex_, so
    // this must not be called with it held.
    for (const Json& t : tracks(user))
        if (t.value("track_uid", "") == uid) return t;
    return std::nullopt;
}

void TrackApiServer::setElevation(double metres) {
    std::lock_guard lock(mutex_);
    elevation_ = metres;
}

void TrackApiServer::setElevationCountError(int extra) {
    std::lock_guard lock(mutex_);
    elevationCountError_ = extra;
}

} // namespace vtest
