/*
 * Writes positions as JSON, text and map links, and reads them from four layouts: a device object,
 * a comma-separated line, bare number arrays and the objects ToJSON writes. The two object readers
 * share readLocationObject and differ in their member list and date key. The readers report
 * failure through the result, and one bad element fails a whole list, so no partial list is
 * returned. ToJSON and CreateLocationListFromJSON must agree on the member names and on the "time"
 * key.
 */
#include "engine/geo/VL_Location.h"

#include "app/VL_DateUtils.h"
#include "platform/text/NumberText.h"
#include "tracks/VLK_ExtensionMethods.h"
#include "tracks/VL_LocationInfoCtrl.h"
#include "tracks/VL_RouteWayPoint.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <utility>

namespace {

using nlohmann::json;

// JSON has no NaN or infinity: such a value is written as null and read back as NaN.
void appendNumber(std::string& out, float v) {
    if (std::isfinite(v))
        out += plat::floatText(v);
    else
        out += "null";
}

float toFloat(double d) {
    // Casting a double beyond the float range is undefined behaviour, so such values become
    // infinity by hand: 1e39 reads as infinity. NaN fails both tests and passes through the cast.
    if (d > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (d < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

// A number: null reads as NaN, a numeric text as its value.
plat::Result<float> readNumber(const json& node, const char* what) {
    if (node.is_number()) return toFloat(node.get<double>());
    if (node.is_null()) return std::numeric_limits<float>::quiet_NaN();
    // Text that does not parse falls through to the failure below, as do booleans, arrays and
    // objects.
    if (node.is_string())
        if (auto v = plat::parseFloat(node.get_ref<const std::string&>())) return *v;
    return plat::fail(std::string("\"") + what + "\" is not a number");
}

using Members = std::initializer_list<std::pair<const char*, float VL_Location::*>>;

plat::Result<plat::DateTime> readDate(const json& obj, const char* key) {
    auto it = obj.find(key);
    // Unlike the numbers, the date has no default: an absent or null one fails the whole record.
    if (it == obj.end() || !it->is_string())
        return plat::fail(std::string("\"") + key + "\" is missing or not a text");
    auto d = plat::DateTime::parse(it->get_ref<const std::string&>());
    if (!d) return plat::fail(std::string("\"") + key + "\" is not a date-time: " + it->get<std::string>());
    return *d;
}

// A location object: the number members in order (an absent one reads as 0), then the date text.
plat::Status readLocationObject(const json& obj, VL_Location& loc, Members members, const char* dateKey) {
    // Members are read in list order, so the first bad one in the list is the one reported. Those
    // before it have already been written to loc, which is why both callers drop the record on
    // failure.
    for (const auto& [key, field] : members) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            // Absent gives 0 while an explicit null gives NaN, so the two stay distinguishable.
            loc.*field = 0;
            continue;
        }
        plat::Result<float> v = readNumber(*it, key);
        if (!v) return std::move(v).failure();
        loc.*field = *v;
    }
    plat::Result<plat::DateTime> date = readDate(obj, dateKey);
    if (!date) return std::move(date).failure();
    loc.dateTime = *date;
    return {};
}

} // namespace

VL_Location::VL_Location(float Lat, float Lng, float Altitude)
    : lat(Lat), lng(Lng), altitude(Altitude), dateTime(plat::DateTime::now()) {}

VL_Location::VL_Location(float lat_, float lng_, float altitude_, plat::DateTime dateTime_)
    : lat(lat_), lng(lng_), altitude(altitude_), dateTime(dateTime_) {}

VL_Location::VL_Location(float lat_, float lng_, float altitude_, float bearing_, plat::DateTime dateTime_)
    : lat(lat_), lng(lng_), altitude(altitude_), bearing(bearing_), dateTime(dateTime_) {}

VL_Location::VL_Location(float lat_, float lng_, float altitude_, float bearing_, float verticalAccuracy_,
                         float horizontalAccuracy_, plat::DateTime dateTime_)
    : lat(lat_), lng(lng_), altitude(altitude_), bearing(bearing_), verticalAccuracy(verticalAccuracy_),
      horizontalAccuracy(horizontalAccuracy_), dateTime(dateTime_) {}

// The bearing, the track reference and the location ID are not written, so a location that goes
// through this text and back loses them.
std::string VL_Location::ToJSON() const {
    std::string out = "{\"lat\":";
    appendNumber(out, lat);
    out += ",\"lng\":";
    appendNumber(out, lng);
    out += ",\"altitude\":";
    appendNumber(out, altitude);
    out += ",\"vertical_accuracy\":";
    appendNumber(out, verticalAccuracy);
    out += ",\"horizontal_accuracy\":";
    appendNumber(out, horizontalAccuracy);
    out += ",\"time\":\"";
    out += VLK_ExtensionMethods::toUTCString(dateTime);
    out += "\"}";
    return out;
}

std::string VL_Location::LocationList2Json(const VL_LocationList& list) {
    std::string out = "[";
    // A flag and not the index decides on the comma, because null entries are skipped: null, A, B
    // gives "[A,B]" with no leading comma. An empty list gives "[]".
    bool first = true;
    for (const auto& l : list) {
        if (!l) continue;
        if (!first) out += ',';
        out += l->ToJSON();
        first = false;
    }
    out += ']';
    return out;
}

plat::Result<std::shared_ptr<VL_Location>> VL_Location::CreateFromJSON(std::string_view jsonString) {
    // The last argument turns parse exceptions off, so bad or empty text yields a discarded value,
    // tested next.
    const json doc = json::parse(jsonString.begin(), jsonString.end(), nullptr, false);
    if (doc.is_discarded()) return plat::fail("location: not JSON");
    if (!doc.is_object()) return plat::fail("location: not a JSON object");
    auto loc = std::make_shared<VL_Location>();
    // The array behind this initializer list lives only as long as the variable, so the list must
    // not be kept beyond this function.
    const Members members = {{"lat", &VL_Location::lat},
                             {"lng", &VL_Location::lng},
                             {"altitude", &VL_Location::altitude},
                             {"bearing", &VL_Location::bearing},
                             {"vertical_accuracy", &VL_Location::verticalAccuracy},
                             {"horizontal_accuracy", &VL_Location::horizontalAccuracy}};
    if (plat::Status read = readLocationObject(doc, *loc, members, "dateTime"); !read)
        return plat::fail("location: " + read.error().message);
    return loc;
}

plat::Result<std::shared_ptr<VL_Location>> VL_Location::CreateFromString(std::string_view pointdata) {
    // Split at every comma, empty pieces kept; only the first seven count.
    std::string_view pieces[7];
    std::size_t count = 0, start = 0;
    // Stops after seven pieces, so anything behind a seventh comma is not looked at. After a
    // trailing comma start equals the text's size, which find and substr accept, giving one last
    // empty piece. Empty text counts as one piece.
    while (count < 7) {
        const std::size_t comma = pointdata.find(',', start);
        pieces[count++] =
            pointdata.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    // The quoted input is cut to 200 characters to bound the message length.
    if (count < 7)
        return plat::fail("track point: " + std::to_string(count) + " pieces instead of 7 in \"" +
                          std::string(pointdata.substr(0, 200)) + "\"");
    float numbers[6];
    for (int i = 0; i < 6; ++i) {
        auto v = plat::parseFloat(pieces[i]);
        if (!v)
            return plat::fail("track point: piece " + std::to_string(i) + " is not a number: \"" +
                              std::string(pieces[i].substr(0, 100)) + "\"");
        numbers[i] = *v;
    }
    auto date = plat::DateTime::parse(pieces[6]);
    if (!date)
        return plat::fail("track point: not a date-time: \"" + std::string(pieces[6].substr(0, 100)) + "\"");
    // The pieces are in the order of the constructor's parameters. Six of them are floats, so a
    // swapped pair would still compile.
    return std::make_shared<VL_Location>(numbers[0], numbers[1], numbers[2], numbers[3], numbers[4],
                                         numbers[5], *date);
}

plat::Result<VL_LocationList> VL_Location::CreateLocationListFromJSONNode(const nlohmann::json& data) {
    if (!data.is_array()) return plat::fail("position list: not a JSON array");
    VL_LocationList out;
    out.reserve(data.size());
    for (std::size_t i = 0; i < data.size(); ++i) {
        const json& e = data[i];
        if (!e.is_array())
            return plat::fail("position list: element " + std::to_string(i) + " is not an array");
        // Coordinates missing at the end keep their 0: [7.5, 46.2] gives longitude 7.5, latitude
        // 46.2 and altitude 0.
        float values[3] = {0, 0, 0};
        for (std::size_t k = 0; k < 3 && k < e.size(); ++k) {
            plat::Result<float> v = readNumber(e[k], "position");
            if (!v)
                return plat::fail("position list: element " + std::to_string(i) + ": " + v.error().message);
            values[k] = *v;
        }
        // Kept as a double: near 1700000000 adjacent floats are 128 seconds apart.
        double seconds = 0;
        if (e.size() > 3) {
            std::optional<double> s;
            if (e[3].is_number())
                s = e[3].get<double>();
            else if (e[3].is_string())
                s = plat::parseDouble(e[3].get_ref<const std::string&>());
            // Stricter than the coordinates: a null time fails, while a null coordinate reads as
            // NaN. An absent time stays 0.
            if (!s)
                return plat::fail("position list: element " + std::to_string(i) + ": time is not a number");
            seconds = *s;
        }
        // The source arrays put longitude first and the constructor takes latitude first, hence
        // index 1 before 0.
        out.push_back(std::make_shared<VL_Location>(values[1], values[0], values[2],
                                                    VL_DateUtils::UnixTimeStampToDateTime(seconds)));
    }
    return out;
}

plat::Result<VL_LocationList> VL_Location::CreateLocationListFromJSON(const nlohmann::json& data) {
    if (!data.is_array()) return plat::fail("location list: not a JSON array");
    VL_LocationList out;
    out.reserve(data.size());
    for (std::size_t i = 0; i < data.size(); ++i) {
        const json& e = data[i];
        if (!e.is_object())
            return plat::fail("location list: element " + std::to_string(i) + " is not an object");
        auto loc = std::make_shared<VL_Location>();
        // With no bearing in this list, a "bearing" member in the input is ignored and the field
        // keeps its default 0.
        const Members members = {{"lat", &VL_Location::lat},
                                 {"lng", &VL_Location::lng},
                                 {"altitude", &VL_Location::altitude},
                                 {"vertical_accuracy", &VL_Location::verticalAccuracy},
                                 {"horizontal_accuracy", &VL_Location::horizontalAccuracy}};
        if (plat::Status read = readLocationObject(e, *loc, members, "time"); !read)
            return plat::fail("location list: element " + std::to_string(i) + ": " + read.error().message);
        out.push_back(std::move(loc));
    }
    return out;
}

std::string VL_Location::ToString() const {
    return ToLatLngString() + " " + dateTime.toString();
}

std::string VL_Location::ToLatLngString() const {
    return plat::floatText(lat) + " " + plat::floatText(lng) + " " + plat::floatText(altitude);
}

bool VL_Location::Equals(const VL_Location* obj) const {
    // The null test comes first, so the fields are not read through a null pointer. Time, bearing
    // and accuracies are not compared. A location with a NaN coordinate is not equal even to
    // itself.
    return obj && obj->lat == lat && obj->lng == lng && obj->altitude == altitude;
}

std::string VL_Location::getGoogleMapsLink() const {
    // The path starts with a slash, so outsideMapHost must be set without a trailing one. It is
    // read on each call, so a changed setting applies to the next link.
    return outsideMapHost + "/maps/place/" + VL_LocationInfoCtrl::Location2DMSString(lat, true) +
           VL_LocationInfoCtrl::Location2DMSString(lng, false) + "/@" + plat::floatText(lat) + "," +
           plat::floatText(lng) + ",20z";
}

VL_LocationList
VL_Location::waypointList2LocationList(const std::vector<std::shared_ptr<VL_RouteWayPoint>>& list) {
    VL_LocationList out;
    out.reserve(list.size());
    // A null waypoint gives a null entry, which keeps both lists aligned index by index. Code that
    // walks the result must expect nulls, as LocationList2Json does.
    for (const auto& w : list)
        out.push_back(w ? w->Location : nullptr);
    return out;
}
