#include "engine/geo/VL_Location.h"

#include "app/VL_DateUtils.h"
#include "platform/text/NumberText.h"
#include "tracks/VLK_ExtensionMethods.h"
#include "tracks/VL_LocationInfoCtrl.h"
#include "tracks/VL_RouteWayPoint.h"

#include <nlohmann/json.hpp>

#include <cmath>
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
    if (d > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (d < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

// A number member: absent reads as 0, null as NaN, a numeric text as its value.
bool readNumber(const json& node, float& out, std::string& error, const char* what) {
    if (node.is_number()) {
        out = toFloat(node.get<double>());
        return true;
    }
    if (node.is_null()) {
        out = std::numeric_limits<float>::quiet_NaN();
        return true;
    }
    if (node.is_string())
        if (auto v = plat::parseFloat(node.get_ref<const std::string&>())) {
            out = *v;
            return true;
        }
    error = std::string("\"") + what + "\" is not a number";
    return false;
}

bool readMember(const json& obj, const char* key, float& out, std::string& error) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        out = 0;
        return true;
    }
    return readNumber(*it, out, error, key);
}

bool readDate(const json& obj, const char* key, plat::DateTime& out, std::string& error) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_string()) {
        error = std::string("\"") + key + "\" is missing or not a text";
        return false;
    }
    auto d = plat::DateTime::parse(it->get_ref<const std::string&>());
    if (!d) {
        error = std::string("\"") + key + "\" is not a date-time: " + it->get<std::string>();
        return false;
    }
    out = *d;
    return true;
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

plat::ParseResult<std::shared_ptr<VL_Location>> VL_Location::CreateFromJSON(std::string_view jsonString) {
    const json doc = json::parse(jsonString.begin(), jsonString.end(), nullptr, false);
    if (doc.is_discarded()) return plat::ParseError{"location: not JSON"};
    if (!doc.is_object()) return plat::ParseError{"location: not a JSON object"};
    auto loc = std::make_shared<VL_Location>();
    std::string error;
    if (!readMember(doc, "lat", loc->lat, error) || !readMember(doc, "lng", loc->lng, error) ||
        !readMember(doc, "altitude", loc->altitude, error) ||
        !readMember(doc, "bearing", loc->bearing, error) ||
        !readMember(doc, "vertical_accuracy", loc->verticalAccuracy, error) ||
        !readMember(doc, "horizontal_accuracy", loc->horizontalAccuracy, error) ||
        !readDate(doc, "dateTime", loc->dateTime, error))
        return plat::ParseError{"location: " + error};
    return loc;
}

plat::ParseResult<std::shared_ptr<VL_Location>> VL_Location::CreateFromString(std::string_view pointdata) {
    // Split at every comma, empty pieces kept; only the first seven count.
    std::string_view pieces[7];
    std::size_t count = 0, start = 0;
    while (count < 7) {
        const std::size_t comma = pointdata.find(',', start);
        pieces[count++] =
            pointdata.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (count < 7)
        return plat::ParseError{"track point: " + std::to_string(count) + " pieces instead of 7 in \"" +
                                std::string(pointdata.substr(0, 200)) + "\""};
    float numbers[6];
    for (int i = 0; i < 6; ++i) {
        auto v = plat::parseFloat(pieces[i]);
        if (!v)
            return plat::ParseError{"track point: piece " + std::to_string(i) + " is not a number: \"" +
                                    std::string(pieces[i].substr(0, 100)) + "\""};
        numbers[i] = *v;
    }
    auto date = plat::DateTime::parse(pieces[6]);
    if (!date)
        return plat::ParseError{"track point: not a date-time: \"" + std::string(pieces[6].substr(0, 100)) +
                                "\""};
    return std::make_shared<VL_Location>(numbers[0], numbers[1], numbers[2], numbers[3], numbers[4],
                                         numbers[5], *date);
}

plat::ParseResult<VL_LocationList> VL_Location::CreateLocationListFromJSONNode(const nlohmann::json& data) {
    if (!data.is_array()) return plat::ParseError{"position list: not a JSON array"};
    VL_LocationList out;
    out.reserve(data.size());
    std::string error;
    for (std::size_t i = 0; i < data.size(); ++i) {
        const json& e = data[i];
        if (!e.is_array())
            return plat::ParseError{"position list: element " + std::to_string(i) + " is not an array"};
        float values[3] = {0, 0, 0};
        for (std::size_t k = 0; k < 3 && k < e.size(); ++k)
            if (!readNumber(e[k], values[k], error, "position"))
                return plat::ParseError{"position list: element " + std::to_string(i) + ": " + error};
        double seconds = 0;
        if (e.size() > 3) {
            std::optional<double> s;
            if (e[3].is_number())
                s = e[3].get<double>();
            else if (e[3].is_string())
                s = plat::parseDouble(e[3].get_ref<const std::string&>());
            if (!s)
                return plat::ParseError{"position list: element " + std::to_string(i) +
                                        ": time is not a number"};
            seconds = *s;
        }
        out.push_back(std::make_shared<VL_Location>(values[1], values[0], values[2],
                                                    VL_DateUtils::UnixTimeStampToDateTime(seconds)));
    }
    return out;
}

plat::ParseResult<VL_LocationList> VL_Location::CreateLocationListFromJSON(const nlohmann::json& data) {
    if (!data.is_array()) return plat::ParseError{"location list: not a JSON array"};
    VL_LocationList out;
    out.reserve(data.size());
    std::string error;
    for (std::size_t i = 0; i < data.size(); ++i) {
        const json& e = data[i];
        if (!e.is_object())
            return plat::ParseError{"location list: element " + std::to_string(i) + " is not an object"};
        auto loc = std::make_shared<VL_Location>();
        if (!readMember(e, "lat", loc->lat, error) || !readMember(e, "lng", loc->lng, error) ||
            !readMember(e, "altitude", loc->altitude, error) ||
            !readMember(e, "vertical_accuracy", loc->verticalAccuracy, error) ||
            !readMember(e, "horizontal_accuracy", loc->horizontalAccuracy, error) ||
            !readDate(e, "time", loc->dateTime, error))
            return plat::ParseError{"location list: element " + std::to_string(i) + ": " + error};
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
    return obj && obj->lat == lat && obj->lng == lng && obj->altitude == altitude;
}

std::string VL_Location::getGoogleMapsLink() const {
    return outsideMapHost + "/maps/place/" + VL_LocationInfoCtrl::Location2DMSString(lat, true) +
           VL_LocationInfoCtrl::Location2DMSString(lng, false) + "/@" + plat::floatText(lat) + "," +
           plat::floatText(lng) + ",20z";
}

VL_LocationList
VL_Location::waypointList2LocationList(const std::vector<std::shared_ptr<VL_RouteWayPoint>>& list) {
    VL_LocationList out;
    out.reserve(list.size());
    for (const auto& w : list)
        out.push_back(w ? w->Location : nullptr);
    return out;
}
