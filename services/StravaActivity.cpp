/*
 * Turns answer bodies of the fitness service into activities, tracks and token answers. Entry
 * points that take text go through parseBody, which bounds the size and parses without exceptions;
 * the others take JSON already parsed. Small helpers then read single values and replace a wrong
 * type with a default, so an odd member costs that value and not the whole answer. Failures come
 * back as a plat::Result error, which callers must test before using the value. No state is shared
 * between calls.
 */
#include "services/StravaActivity.h"

#include "engine/geo/VL_Location.h"
#include "platform/text/AsciiText.h"
#include "tracks/VL_UserTrack.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using json = nlohmann::json;

constexpr std::string_view kSource = "fitness service answer";

// The size is tested before the parser runs, so an oversized body costs no parse memory; a body of
// exactly kMaxAnswerBytes (67,108,864 bytes) still passes.
plat::Result<json> parseBody(std::string_view body) {
    if (body.size() > StravaActivity::kMaxAnswerBytes) return plat::fail("Answer too long", kSource);
    // The last argument turns parser exceptions off: malformed text yields a discarded value,
    // which must be tested before any other use.
    json j = json::parse(body, nullptr, false);
    if (j.is_discarded()) return plat::fail("Answer is not JSON", kSource);
    return j;
}

// A scalar as stored text: strings as they are, numbers and booleans as their JSON text.
std::optional<std::string> scalarText(const json& node, const char* key) {
    // On a value that is not an object, find returns end(), so the result is then nullopt and not
    // an exception.
    auto it = node.find(key);
    if (it == node.end() || it->is_null()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    // An id sent as the number 123 becomes "123"; an object or array would come out as its JSON
    // text too. The replace handler substitutes invalid UTF-8, where the default handler would
    // throw.
    return it->dump(-1, ' ', false, json::error_handler_t::replace);
}

// Clamping comes before the cast because converting a double outside float's range is undefined
// behaviour: 1e300 becomes the largest float. Anything that is not a finite number reads as 0.
float toFloat(const json& v) {
    if (!v.is_number()) return 0.f;
    const double d = v.get<double>();
    if (!std::isfinite(d)) return 0.f;
    const double lim = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(d, -lim, lim));
}

// Stays a double, since a float can no longer hold every whole second above 16,777,216.
double toSeconds(const json& v) {
    if (!v.is_number()) return 0.0;
    const double d = v.get<double>();
    return std::isfinite(d) ? d : 0.0;
}

// Must hold before a pair is indexed. Extra elements after the first two are accepted and ignored.
bool isLatLngPair(const json& v) {
    return v.is_array() && v.size() >= 2 && v[0].is_number() && v[1].is_number();
}

// The type decides before the content does: the text "FALSE" passes, while the text "0" and the
// number 0 both count as errors.
bool errorsMeanSuccess(const json& answer) {
    auto it = answer.find("errors");
    if (it == answer.end()) return true;
    const json& e = *it;
    if (e.is_null() || e.is_array() || e.is_object()) return true;
    if (e.is_boolean()) return !e.get<bool>();
    if (e.is_string()) {
        const auto& s = e.get_ref<const std::string&>();
        return s.empty() || plat::equalsIgnoreCase(s, "false");
    }
    return false; // a number, whatever its value
}

} // namespace

plat::Result<StravaActivity> StravaActivity::fromJson(const json& node) {
    if (!node.is_object()) return plat::fail("Activity is not an object", kSource);
    StravaActivity a;
    a.name = scalarText(node, "name").value_or("");
    a.description = scalarText(node, "description").value_or("");
    a.id = scalarText(node, "id").value_or("");
    // startDate keeps its default unless the member is present and parses, so a bad date never
    // fails the activity.
    if (auto date = scalarText(node, "start_date"))
        if (auto parsed = plat::DateTime::parse(*date, plat::DateParseStyle::RoundtripKind))
            a.startDate = *parsed;
    return a;
}

plat::Result<StravaActivity> StravaActivity::fromJsonText(std::string_view body) {
    auto j = parseBody(body);
    if (!j) return j.failure();
    return fromJson(*j);
}

plat::Result<std::vector<StravaActivity>> StravaActivity::getListFromJson(const json& array) {
    if (!array.is_array()) return plat::fail("Activity list is not an array", kSource);
    std::vector<StravaActivity> out;
    // Caps only the first reservation; the vector still grows past it, so a list of 5,000 objects
    // gives 5,000 activities.
    out.reserve(std::min<std::size_t>(array.size(), 1000));
    for (const json& element : array)
        if (auto a = fromJson(element)) out.push_back(std::move(*a));
    return out;
}

plat::Result<std::vector<StravaActivity>> StravaActivity::getListFromJsonText(std::string_view body) {
    auto j = parseBody(body);
    if (!j) return j.failure();
    return getListFromJson(*j);
}

// Works in three steps: find the usable streams, settle a point count that is valid for each of
// them, then build one location per index. Streams are matched by index, so entry k of each stream
// describes the same moment.
plat::Result<std::shared_ptr<VL_UserTrack>>
StravaActivity::ActivityStreamToUserTrack(const StravaActivity& activity, std::string_view streams) {
    auto parsed = parseBody(streams);
    if (!parsed) return parsed.failure();
    const json& answer = *parsed;
    if (!answer.is_array() || answer.empty())
        return plat::fail("Streams answer is not a list of streams", kSource);

    // These point into `parsed`, which must stay alive and unchanged until the points are built.
    const json* latlng = nullptr;
    const json* time = nullptr;
    const json* altitude = nullptr;
    for (const json& stream : answer) {
        if (!stream.is_object()) continue;
        auto type = stream.find("type");
        auto data = stream.find("data");
        // A stream with a missing or mistyped member is treated as absent, so it can neither
        // supply values nor shorten the track.
        if (type == stream.end() || !type->is_string() || data == stream.end() || !data->is_array()) continue;
        const auto& t = type->get_ref<const std::string&>();
        if (t == "latlng")
            latlng = &*data;
        else if (t == "time")
            time = &*data;
        else if (t == "altitude")
            altitude = &*data;
    }
    // Only the first pair decides whether there is a track at all; later pairs are tested one by
    // one in the loop below.
    if (!latlng || latlng->empty() || !isLatLngPair(latlng->front()))
        return plat::fail("Activity " + activity.id + " has no position stream", kSource);

    std::size_t count = latlng->size();
    if (const json& first = answer.front(); first.is_object()) {
        auto size = first.find("original_size");
        if (size != first.end() && size->is_number_integer()) {
            const auto n = size->get<std::int64_t>();
            // With 500 positions, an original_size of 480 and 490 times, the count is 480. A
            // negative size is taken as 0 before the cast, which would otherwise make it huge; the
            // result is then a track without points, not an error.
            count = std::min(count, n < 0 ? std::size_t{0} : static_cast<std::size_t>(n));
        }
    }
    if (time) count = std::min(count, time->size());
    if (altitude) count = std::min(count, altitude->size());
    // From here on, every index below count exists in each stream in use, so the loop can index
    // without further size tests.
    count = std::min(count, kMaxPoints);

    auto points = std::make_shared<VL_LocationList>();
    points->reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        const json& pair = (*latlng)[k];
        if (!isLatLngPair(pair)) continue; // a hole in the recording is skipped, never placed at (0, 0)
        // Times are offsets from the start, not steps between points: a start of 10:00:00 and a
        // value of 90 give 10:01:30. A skipped pair therefore does not shift the points after it.
        const plat::DateTime when = activity.startDate.addSeconds(time ? toSeconds((*time)[k]) : 0.0);
        points->push_back(std::make_shared<VL_Location>(toFloat(pair[0]), toFloat(pair[1]),
                                                        altitude ? toFloat((*altitude)[k]) : 0.f, when));
    }

    auto track = std::make_shared<VL_UserTrack>();
    track->TrackName = activity.name;
    track->TrackDescription = activity.description;
    track->TrackPoints = std::move(points);
    track->isStrava = true;
    return track;
}

plat::Result<StravaTokenAnswer> StravaTokenAnswer::parse(std::string_view body) {
    auto parsed = parseBody(body);
    if (!parsed) return parsed.failure();
    const json& j = *parsed;
    if (!j.is_object()) return plat::fail("Token answer is not an object", kSource);
    StravaTokenAnswer a;
    a.tokenType = scalarText(j, "token_type");
    a.expiresAt = scalarText(j, "expires_at");
    a.refreshToken = scalarText(j, "refresh_token");
    a.accessToken = scalarText(j, "access_token");
    if (auto athlete = j.find("athlete"); athlete != j.end() && !athlete->is_null()) {
        // Set for any value that is not null, so an athlete that is not an object still counts as
        // present, with its three fields left empty.
        a.hasAthlete = true;
        if (athlete->is_object()) {
            a.athleteId = scalarText(*athlete, "id");
            a.athleteUsername = scalarText(*athlete, "username");
            a.athleteProfile = scalarText(*athlete, "profile");
        }
    }
    // Recorded beside the tokens and not turned into a failure: a parsed answer may still report
    // errors, and the caller has to test this flag.
    a.errorsReadAsFalse = errorsMeanSuccess(j);
    return a;
}
