/*
 * Converts a track record to and from its text forms, and hands it to the map and the terrain
 * server. Server JSON enters through InitFromJSONNode, which passes the nested route metadata on
 * to populateFieldsFromMetadata; toJSON writes the same metadata back through Metadata(). Routing
 * answers have a stricter reader of their own, which gives up on the first bad coordinate. Parsing
 * runs with exceptions switched off, so type checks on the parsed nodes decide what is accepted.
 * Altitude correction finishes in a callback that holds the points themselves rather than the
 * record.
 */
#include "tracks/VL_UserTrack.h"

#include "engine/net/VL_HTTPResponse.h"
#include "engine/net/VL_HttpRequestFactory.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/net/HostSettings.h"
#include "platform/storage/Preferences.h"
#include "platform/text/NumberText.h"
#include "tracks/SorvinUserTracksVisualisationManager.h"
#include "tracks/VLK_ExtensionMethods.h"
#include "tracks/VL_ActivityType.h"
#include "tracks/VL_RouteWayPoint.h"

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <cmath>
#include <limits>
#include <sstream>

namespace {

using nlohmann::json;

constexpr const char* kGpxNamespace = "http://www.topografix.com/GPX/1/1";

// A JSON string literal; bytes that are not UTF-8 become U+FFFD rather than failing the upload.
std::string jsonString(const std::string& text) {
    // The returned text already includes its surrounding quotes, so callers append it without
    // adding their own.
    return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

void appendNumber(std::string& out, float v) {
    // JSON has no NaN or infinity, and writing one would make the whole document unreadable. On
    // reading, null fails the is_number() tests, so the field keeps the value it had.
    if (std::isfinite(v))
        out += plat::floatText(v);
    else
        out += "null";
}

std::string gpxTime(const plat::DateTime& date) {
    // The trailing Z is a quoted literal that claims UTC whatever the date holds, so the
    // conversion has to come first.
    return date.toUniversalTime().format("yyyy'-'MM'-'dd'T'HH':'mm':'ss'Z'");
}

// Seconds cut toward zero; a value that is not a number, or out of range, gives none.
plat::TimeSpan wholeSeconds(double seconds) {
    if (!std::isfinite(seconds)) return {};
    // Cuts rather than rounds: 3725.9 gives 3725 seconds and -1.5 gives -1.
    const double cut = std::trunc(seconds);
    constexpr double kLimit = 9.2e11; // about 29,000 years: far past any route, far below tick overflow
    // This has to stand before the cast below, because converting a double that does not fit the
    // integer type is undefined behaviour.
    if (cut > kLimit || cut < -kLimit) return {};
    return plat::TimeSpan{static_cast<std::int64_t>(cut) * plat::TimeSpan::kTicksPerSecond};
}

// Narrowing a double beyond float range is undefined, so such values saturate: 1e40 becomes
// +infinity. A duration that large is then turned into none by wholeSeconds, which rejects
// non-finite input.
float toFloat(const json& node) {
    const double d = node.get<double>();
    if (d > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (d < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

// The pointer refers into obj and is valid only while that document lives unchanged. A key holding
// JSON null gives a non-null pointer to a null node, so callers must still check the type.
const json* member(const json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// The activity service is consulted on the main thread only. A new record parsed on a worker
// therefore ends up without an activity, whatever id the JSON carries.
std::shared_ptr<VL_ActivityType> activityWithId(std::int32_t id) {
    const VL_ActivityTypeService* service =
        plat::isMainThread() ? VL_ActivityTypeService::Instance() : nullptr;
    return service ? service->getActivityTypeWithId(id) : nullptr;
}

} // namespace

VL_UserTrack::VL_UserTrack() {
    setDefaultActivityType();
}

// Delegating first sets the default activity, which the node may then replace or clear.
VL_UserTrack::VL_UserTrack(const nlohmann::json& node) : VL_UserTrack() {
    if (auto status = InitFromJSONNode(node); !status)
        plat::logWarning("Track JSON: " + status.error().message);
}

VL_UserTrack::VL_UserTrack(std::shared_ptr<VL_LocationList> points) {
    // Must be read before points is moved from below. A null list, an empty list and a null last
    // point all lead to the current time in the name.
    const VL_Location* last = points && !points->empty() ? points->back().get() : nullptr;
    TrackName = "Track : " + (last ? last->dateTime : plat::DateTime::now()).toString();
    TrackPoints = std::move(points);
    RecordDate = plat::DateTime::now();
    IsPublic = true;
}

plat::Result<std::shared_ptr<VL_UserTrack>> VL_UserTrack::FromJSONText(std::string_view jsonText) {
    // With exceptions off, malformed text yields a discarded value. That is not an object either,
    // so the single test below covers both bad syntax and a wrong top-level type.
    const json doc = json::parse(jsonText.begin(), jsonText.end(), nullptr, false);
    if (!doc.is_object()) return plat::fail("Track JSON is not an object");
    auto track = std::make_shared<VL_UserTrack>();
    if (auto status = track->InitFromJSONNode(doc); !status) return status.failure();
    return track;
}

plat::Result<std::vector<std::shared_ptr<VL_UserTrack>>>
VL_UserTrack::getUserTracksFromJson(std::string_view jsonText) {
    const json doc = json::parse(jsonText.begin(), jsonText.end(), nullptr, false);
    if (!doc.is_array()) return plat::fail("Track list JSON is not an array");
    std::vector<std::shared_ptr<VL_UserTrack>> out;
    out.reserve(doc.size());
    for (const json& element : doc) {
        if (!element.is_object()) {
            plat::logWarning("Track list: an element that is not an object was skipped");
            continue;
        }
        // The status can be dropped: InitFromJSONNode fails only on a node that is not an object,
        // and those were skipped above.
        auto track = std::make_shared<VL_UserTrack>();
        (void)track->InitFromJSONNode(element);
        out.push_back(std::move(track));
    }
    return out;
}

plat::Result<std::shared_ptr<VL_UserTrack>>
VL_UserTrack::UserTrackFromRouteComputationAPI(const nlohmann::json* answer, int index) {
    auto track = std::make_shared<VL_UserTrack>();
    if (!answer || answer->is_null()) return track;
    const json* routes = answer->is_object() ? member(*answer, "routes") : nullptr;
    if (!routes || !routes->is_array()) return plat::fail("Routing answer has no \"routes\" array");
    if (index < 0 || static_cast<std::size_t>(index) >= routes->size())
        return plat::fail("Routing answer has no route " + std::to_string(index));
    const json& r = (*routes)[static_cast<std::size_t>(index)];
    if (!r.is_object()) return plat::fail("Route " + std::to_string(index) + " is not an object");
    const json* geometry = member(r, "geometry");
    const json* coords = geometry && geometry->is_object() ? member(*geometry, "coordinates") : nullptr;
    if (!coords || !coords->is_array())
        return plat::fail("Route " + std::to_string(index) + " has no coordinates");
    auto points = std::make_shared<VL_LocationList>();
    points->reserve(coords->size());
    for (const json& c : *coords) {
        // One bad coordinate fails the whole route, so a path with a silent gap is never returned.
        if (!c.is_array() || c.size() < 2) return plat::fail("Route coordinate is not [lng, lat, alt]");
        // The answer gives longitude first, while VL_Location is built latitude first, hence the
        // swapped indices below. [6.5, 45.25, 1035] becomes latitude 45.25, longitude 6.5,
        // altitude 1035; with only two numbers the altitude stays 0, and entries after the third
        // are ignored.
        float v[3] = {0, 0, 0};
        for (std::size_t k = 0; k < 3 && k < c.size(); ++k) {
            if (!c[k].is_number()) return plat::fail("Route coordinate is not a number");
            v[k] = toFloat(c[k]);
        }
        points->push_back(std::make_shared<VL_Location>(v[1], v[0], v[2], plat::DateTime()));
    }
    track->TrackPoints = std::move(points);
    // The three estimates are optional: a missing or non-numeric one keeps the new record's zero
    // instead of failing the route.
    if (const json* d = member(r, "duration"); d && d->is_number())
        track->EstimatedDuration = wholeSeconds(static_cast<double>(toFloat(*d)));
    if (const json* d = member(r, "distance"); d && d->is_number()) track->EstimatedDistance = toFloat(*d);
    if (const json* d = member(r, "d+"); d && d->is_number()) track->EstimatedElevationGain = toFloat(*d);
    track->IsRoute = true;
    track->TrackName = "Saved Route";
    track->IsPublic = true;
    return track;
}

void VL_UserTrack::setDefaultActivityType() {
    // Off the main thread the current ActivityType is left as it is, which for a new record means
    // null.
    if (!plat::isMainThread()) return;
    if (const VL_ActivityTypeService* service = VL_ActivityTypeService::Instance())
        ActivityType = service->getActivityTypeWithId(VL_ActivityTypeService::kDefaultActivityID);
}

// Works as a merge: a missing key leaves its field alone, so applying a partial node to a filled
// record keeps the rest. The three helpers below also ignore a value of the wrong type.
plat::Status VL_UserTrack::InitFromJSONNode(const nlohmann::json& node) {
    if (!node.is_object()) return plat::fail("Track JSON is not an object");
    auto text = [&](const char* key, std::string& field) {
        if (const json* v = member(node, key); v && v->is_string()) field = v->get<std::string>();
    };
    auto flag = [&](const char* key, bool& field) {
        if (const json* v = member(node, key); v && v->is_boolean()) field = v->get<bool>();
    };
    auto date = [&](const char* key, plat::DateTime& field) {
        if (const json* v = member(node, key); v && v->is_string()) {
            // Dates are kept in local time and turned back to UTC by the writers. A text that does
            // not parse keeps the earlier date.
            if (auto d = plat::DateTime::parse(v->get_ref<const std::string&>())) field = d->toLocalTime();
        }
    };
    text("name", TrackName);
    flag("public", IsPublic);
    if (const json* v = member(node, "user_id"); v && v->is_number_integer()) {
        constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
        constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
        // The parser stores non-negative integers as unsigned, so they are compared unsigned. Read
        // as int64, 18446744073709551615 would wrap to -1 and pass the range test. An id that does
        // not fit, such as 3000000000, leaves UserID unchanged.
        if (v->is_number_unsigned()) {
            if (v->get<std::uint64_t>() <= static_cast<std::uint64_t>(kMax))
                UserID = static_cast<std::int32_t>(v->get<std::uint64_t>());
        } else if (const auto id = v->get<std::int64_t>(); id >= kMin && id <= kMax) {
            UserID = static_cast<std::int32_t>(id);
        }
    }
    text("description", TrackDescription);
    // Read ahead of the points and the metadata because their warnings name the track by GUID.
    text("track_uid", GUID);
    date("record_date", RecordDate);
    date("updated_at", ModificationDate);
    if (const json* v = member(node, "activity_type_id")) {
        // Unlike the other fields, a key that is present but null, not an integer or out of range
        // clears the activity. Only a missing key keeps the current one, such as the constructor's
        // default.
        ActivityType = nullptr;
        if (v->is_number_unsigned()) {
            if (v->get<std::uint64_t>() <=
                static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
                ActivityType = activityWithId(static_cast<std::int32_t>(v->get<std::uint64_t>()));
        } else if (v->is_number_integer()) {
            const auto id = v->get<std::int64_t>();
            if (id >= std::numeric_limits<std::int32_t>::min() &&
                id <= std::numeric_limits<std::int32_t>::max())
                ActivityType = activityWithId(static_cast<std::int32_t>(id));
        }
    }
    if (const json* line = member(node, "linestring"); line && line->is_object()) {
        if (const json* coords = member(*line, "coordinates")) {
            // A failed read keeps the earlier points and does not stop the remaining fields. On
            // success a new list object is installed, so whoever shares the old list still sees
            // the old points.
            auto points = VL_Location::CreateLocationListFromJSONNode(*coords);
            if (points)
                TrackPoints = std::make_shared<VL_LocationList>(std::move(*points));
            else
                plat::logWarning("Track " + GUID + ": " + points.error().message);
        }
    }
    flag("is_route", IsRoute);
    if (const json* v = member(node, "metadata")) {
        // The metadata is JSON text inside a JSON string, so it needs a second parse of its own.
        if (v->is_string())
            populateFieldsFromMetadata(std::string_view(v->get_ref<const std::string&>()));
        else if (!v->is_null())
            plat::logWarning("Track " + GUID + ": \"metadata\" is not a JSON text");
    }
    return {};
}

void VL_UserTrack::populateFieldsFromMetadata(const std::string* metadata) {
    if (metadata) populateFieldsFromMetadata(std::string_view(*metadata));
}

void VL_UserTrack::populateFieldsFromMetadata(std::string_view metadata) {
    if (metadata == "null") return;
    const json doc = json::parse(metadata.begin(), metadata.end(), nullptr, false);
    // Catches a null surrounded by spaces, which passes the exact comparison above. Empty text
    // does not parse at all and goes on to the warning below.
    if (doc.is_null()) return;
    if (!doc.is_object()) {
        plat::logWarning("Track " + GUID + ": unreadable route metadata");
        return;
    }
    if (const json* w = member(doc, "waypoints")) {
        // Unreadable waypoints are logged and the old ones kept; the estimates below are still
        // read.
        auto locations = VL_Location::CreateLocationListFromJSON(*w);
        if (locations)
            Waypoints = VL_RouteWayPoint::locationList2WaypointList(*locations);
        else
            plat::logWarning("Track " + GUID + ": route waypoints: " + locations.error().message);
    }
    if (const json* v = member(doc, "distance"); v && v->is_number()) EstimatedDistance = toFloat(*v);
    if (const json* v = member(doc, "d+"); v && v->is_number()) EstimatedElevationGain = toFloat(*v);
    if (const json* v = member(doc, "duration"); v && v->is_number())
        EstimatedDuration = wholeSeconds(static_cast<double>(toFloat(*v)));
}

std::string VL_UserTrack::Metadata() const {
    std::string raw = "{\"waypoints\":";
    raw += VL_Location::LocationList2Json(VL_Location::waypointList2LocationList(Waypoints));
    raw += ",\"d+\":";
    appendNumber(raw, EstimatedElevationGain);
    raw += ",\"distance\":";
    appendNumber(raw, EstimatedDistance);
    raw += ",\"duration\":";
    raw += plat::doubleText(EstimatedDuration.totalSeconds());
    raw += '}';
    // The text stands between quotes in the track JSON. It holds numbers and date texts only, so
    // quotes are the one character to escape.
    std::string out;
    out.reserve(raw.size() + raw.size() / 4);
    // For example {"waypoints": turns into {\"waypoints\":, which the outer parser undoes before
    // populateFieldsFromMetadata sees the text.
    for (char c : raw) {
        if (c == '"') out += '\\';
        out += c;
    }
    return out;
}

// Free text goes through jsonString, which brings its own quotes and escaping; the date and the
// metadata are placed between quotes written here. Points go out as "track_points" whereas
// InitFromJSONNode takes them from "linestring", so reading this text back does not restore them.
std::string VL_UserTrack::toJSON() const {
    std::string out = "{ \"name\" : ";
    out += jsonString(TrackName);
    out += ", \"description\" : ";
    out += jsonString(TrackDescription);
    out += ", \"public\" : ";
    out += IsPublic ? "true" : "false";
    if (ActivityType) {
        out += ", \"activity_type_id\" : ";
        out += std::to_string(ActivityType->serverID);
    }
    out += ", \"record_date\" : \"";
    out += VLK_ExtensionMethods::toUTCString(RecordDate);
    out += "\", \"track_uid\" : ";
    out += jsonString(GUID);
    out += ", \"is_route\" : ";
    out += IsRoute ? "true" : "false";
    out += ", \"metadata\" : \"";
    out += Metadata();
    out += "\", \"track_points\" : ";
    out += TrackPoints ? VL_Location::LocationList2Json(*TrackPoints) : std::string("[]");
    out += '}';
    return out;
}

std::string VL_UserTrack::toGPX() const {
    if (!TrackPoints || TrackPoints->empty()) {
        plat::logWarning("Cannot generate GPX: TrackPoints list is null or empty.");
        return {};
    }
    pugi::xml_document doc;
    // Without a declaration node in the document, pugixml would write a default one that does not
    // state the encoding.
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    pugi::xml_node gpx = doc.append_child("gpx");
    gpx.append_attribute("xmlns") = kGpxNamespace;
    gpx.append_attribute("version") = "1.1";
    gpx.append_attribute("creator") = "YourAppNameOrLibraryName";

    // Serves both the metadata and the trk element. GPX 1.1 fixes the order of child elements, so
    // name and desc must come before the time, type and trkseg added later. pugixml copies the
    // strings it is given and escapes markup characters on saving.
    auto nameAndDesc = [&](pugi::xml_node parent) {
        if (!TrackName.empty()) parent.append_child("name").text() = TrackName.c_str();
        if (!TrackDescription.empty()) parent.append_child("desc").text() = TrackDescription.c_str();
    };
    pugi::xml_node metadata = gpx.append_child("metadata");
    nameAndDesc(metadata);
    metadata.append_child("time").text() = gpxTime(RecordDate).c_str();

    pugi::xml_node trk = gpx.append_child("trk");
    nameAndDesc(trk);
    if (ActivityType && !ActivityType->name.empty())
        trk.append_child("type").text() = ActivityType->name.c_str();
    pugi::xml_node seg = trk.append_child("trkseg");
    for (const auto& p : *TrackPoints) {
        if (!p) continue;
        // Within a point the schema wants ele before time.
        pugi::xml_node pt = seg.append_child("trkpt");
        pt.append_attribute("lat") = plat::floatText(p->lat).c_str();
        pt.append_attribute("lon") = plat::floatText(p->lng).c_str();
        pt.append_child("ele").text() = plat::floatText(p->altitude).c_str();
        // The minimum date marks a point without a time; its time element is left out instead of
        // exporting a meaningless date.
        if (p->dateTime != plat::DateTime::minValue())
            pt.append_child("time").text() = gpxTime(p->dateTime).c_str();
    }
    std::ostringstream text;
    doc.save(text, "  ", pugi::format_default, pugi::encoding_utf8);
    return text.str();
}

void VL_UserTrack::add2KaltoMap(bool nofilter) {
    // Yields null for a record that no shared_ptr owns, where shared_from_this() would throw.
    std::shared_ptr<VL_UserTrack> self = weak_from_this().lock();
    if (!self) {
        plat::logError("Track \"" + TrackName + "\" is not shared and cannot be drawn on the map");
        return;
    }
    if (auto* manager = SorvinUserTracksVisualisationManager::Instance())
        manager->addTrack(std::move(self), nofilter);
}

void VL_UserTrack::removeFromKaltoMap() {
    // Passes the GUID rather than the record, so this also works on a record that is not shared.
    if (auto* manager = SorvinUserTracksVisualisationManager::Instance()) manager->removeTrack(GUID);
}

bool VL_UserTrack::isOwnedByLoggedUser() const {
    // Compared as text: a stored "042" would not match a UserID of 42.
    return plat::Preferences::getString("id") == std::to_string(UserID);
}

void VL_UserTrack::fixAltitudesAsync(std::function<void()> onSuccess, std::function<void()> onError,
                                     bool onlyAltitudeUnderTerrain) {
    // A snapshot of the non-null points. Dropping nulls here keeps answer entry i matched to
    // target i, and the shared pointers keep the points alive until the answer comes, even if the
    // record's list is replaced meanwhile.
    auto targets = std::make_shared<VL_LocationList>();
    if (TrackPoints)
        for (const auto& p : *TrackPoints)
            if (p) targets->push_back(p);
    if (targets->empty()) {
        if (onSuccess) onSuccess();
        return;
    }
    std::string body;
    body.reserve(targets->size() * 22);
    for (const auto& p : *targets) {
        // Semicolons separate points, with none at the end: two points give
        // "45.500000,6.250000;45.750000,6.500000".
        if (!body.empty()) body += ';';
        body += plat::fixedText(static_cast<double>(p->lat), 6);
        body += ',';
        body += plat::fixedText(static_cast<double>(p->lng), 6);
    }
    const std::string url =
        plat::HostSettings::shared().baseUrl(plat::HostRole::Terrain) + "/terrainserver/elevations";
    VL_HttpRequestFactory::sendPostRequest(
        url, body,
        [targets, onlyAltitudeUnderTerrain, onSuccess = std::move(onSuccess),
         onError = std::move(onError)](const VL_HTTPRequestUtils::VL_HTTPResponse& response) {
            const std::string status = std::to_string(response.StatusCode());
            if (!response.IsSuccess()) {
                plat::logWarning("fix altitude error " + status);
                if (onError) onError();
                return;
            }
            const std::string text = response.DataAsText();
            const json answer = json::parse(text, nullptr, false);
            // The whole answer is checked before the first altitude is written, so a bad entry
            // near the end cannot leave the track half corrected.
            bool valid = answer.is_array() && answer.size() == targets->size();
            for (std::size_t i = 0; valid && i < answer.size(); ++i)
                valid = answer[i].is_number();
            if (!valid) {
                plat::logWarning("fix altitude error " + status +
                                 ": the answer is not one elevation per point");
                if (onError) onError();
                return;
            }
            for (std::size_t i = 0; i < targets->size(); ++i) {
                const float elevation = toFloat(answer[i]);
                VL_Location& p = *(*targets)[i];
                // With the flag set and terrain at 812, a point at 800 is raised to 812 and one at
                // 830 stays; without the flag both become 812.
                if (!onlyAltitudeUnderTerrain || p.altitude < elevation) p.altitude = elevation;
            }
            if (onSuccess) onSuccess();
        },
        false, 10);
}

bool VL_UserTrack::isSafeGUID(std::string_view guid) {
    // "." and ".." consist of allowed characters and would pass the loop below, yet as file names
    // they mean directories. Dots inside a longer name, as in "a..b", are accepted.
    if (guid.empty() || guid.size() > 128 || guid == "." || guid == "..") return false;
    for (char c : guid) {
        // Explicit ASCII ranges keep the result independent of the locale; path separators and
        // every byte of a non-ASCII UTF-8 letter are refused.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '_' || c == '.';
        if (!ok) return false;
    }
    return true;
}
