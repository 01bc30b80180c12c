/*
 * Converts points to and from their JSON document. Reading goes through the JSON library and is
 * lenient: a bad member falls back to a default and does not cost the point. Writing builds the
 * text by hand, which fixes the member order and leaves out spaces, with the library used only to
 * escape strings. Colours pass through the two HTML colour functions in both directions.
 */
#include "layers/poi/UserPOI.h"

#include "platform/text/NumberText.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>

namespace {

using Json = nlohmann::ordered_json;

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string jsonString(const std::string& s) {
    // The library's escapes: quotes, backslashes and control characters; invalid UTF-8 replaced.
    return Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Out of the float range reads as 0: the document written back must stay JSON.
float numberOr0(const Json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_number()) return 0.f;
    const float v = it->get<float>();
    return std::isfinite(v) ? v : 0.f;
}

// JSON has no notation for NaN or infinity, so such a value is written as 0.
std::string numberText(float v) {
    return plat::floatText(std::isfinite(v) ? v : 0.f);
}

} // namespace

std::optional<plat::Color> parseHtmlColor(std::string_view text) {
    if (text.empty() || text[0] != '#') return std::nullopt;
    text.remove_prefix(1);
    const std::size_t n = text.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
    // All digits are checked first, so the -1 of hexDigit never enters the arithmetic below.
    for (char c : text)
        if (hexDigit(c) < 0) return std::nullopt;
    // Alpha starts at 1 and stays there when the text has only three channels.
    float ch[4] = {0, 0, 0, 1};
    const bool shortForm = n <= 4;
    const std::size_t count = shortForm ? n : n / 2;
    for (std::size_t i = 0; i < count; ++i) {
        // Multiplying by 17 doubles a short digit: A is 10, 10*17 = 170 = AA. So "#369" and
        // "#336699" give the same colour.
        const int v =
            shortForm ? hexDigit(text[i]) * 17 : hexDigit(text[2 * i]) * 16 + hexDigit(text[2 * i + 1]);
        ch[i] = static_cast<float>(v) / 255.f;
    }
    return plat::Color{ch[0], ch[1], ch[2], ch[3]};
}

std::string htmlColorRGB(const plat::Color& c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "#";
    for (float v : {c.r, c.g, c.b}) {
        // NaN is handled apart and the rest limited to 0 to 1, since the two digit lookups below
        // need a value from 0 to 255.
        const float clamped = std::isnan(v) ? 0.f : std::fmin(std::fmax(v, 0.f), 1.f);
        // Rounding rather than cutting brings a channel read by parseHtmlColor back to its own
        // byte: 51/255 returns as 51, written "33".
        const int b = static_cast<int>(std::lround(clamped * 255.f));
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

// The coordinates are copied into a location of the point's own, so later changes to the caller's
// object do not reach it.
UserPOI::UserPOI(const VL_Location& where, std::string t, plat::Color c, std::vector<std::string> tg)
    : location(std::make_shared<VL_Location>(where.lat, where.lng, where.altitude)), title(std::move(t)),
      color(c), tags(std::move(tg)) {}

// The location must not be null. Uid, title and tags may hold any text and so go through
// jsonString; the colour is only "#" and hexadecimal digits and needs no escaping.
std::string UserPOI::toJsonString() const {
    std::string s = "{\"lat\":" + numberText(location->lat) + ",\"lng\":" + numberText(location->lng) +
                    ",\"altitude\":" + numberText(location->altitude) + ",\"uid\":" + jsonString(uid) +
                    ",\"title\":" + jsonString(title) + ",\"tags\":[";
    for (std::size_t i = 0; i < tags.size(); ++i) {
        if (i) s += ',';
        s += jsonString(tags[i]);
    }
    s += "],\"color\":\"" + htmlColorRGB(color) + "\"}";
    return s;
}

std::vector<std::shared_ptr<UserPOI>> parseUserPOIDocument(std::string_view json,
                                                           const std::function<std::string()>& newUid) {
    std::vector<std::shared_ptr<UserPOI>> out;
    if (json.size() > kMaxUserPOIDocumentBytes) return out;
    // The last argument turns exceptions off; malformed text comes back as a discarded value,
    // which the next line tests.
    Json doc = Json::parse(json.begin(), json.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return out;
    auto data = doc.find("data");
    if (data == doc.end() || !data->is_array()) return out;
    out.reserve(data->size());
    for (const Json& p : *data) {
        if (!p.is_object()) continue;
        auto poi = std::make_shared<UserPOI>();
        // A missing or non-numeric coordinate becomes 0, and the point is still kept.
        poi->location =
            std::make_shared<VL_Location>(numberOr0(p, "lat"), numberOr0(p, "lng"), numberOr0(p, "altitude"));
        if (auto t = p.find("title"); t != p.end() && t->is_string()) poi->title = t->get<std::string>();
        if (auto t = p.find("tags"); t != p.end() && t->is_array())
            for (const Json& tag : *t)
                if (tag.is_string()) poi->tags.push_back(tag.get<std::string>());
        auto c = p.find("color");
        std::optional<plat::Color> colour;
        if (c != p.end() && c->is_string()) colour = parseHtmlColor(c->get<std::string>());
        // Without a readable colour the point gets transparent black, not the red that a default
        // UserPOI starts with.
        poi->color = colour.value_or(plat::Color{0, 0, 0, 0});
        // An empty stored uid counts as missing. If newUid holds no function either, the uid stays
        // empty.
        if (auto u = p.find("uid"); u != p.end() && u->is_string() && !u->get<std::string>().empty())
            poi->uid = u->get<std::string>();
        else if (newUid)
            poi->uid = newUid();
        out.push_back(std::move(poi));
    }
    return out;
}

// The pointers must not be null. An empty list gives {"data":[]}, which parseUserPOIDocument reads
// back as no points.
std::string userPOIDocument(const std::vector<std::shared_ptr<UserPOI>>& points) {
    std::string s = "{\"data\":[";
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i) s += ',';
        s += points[i]->toJsonString();
    }
    return s + "]}";
}
