/*
 * Reads the bulletin and ratings JSON into plain values for the avalanche layer. parse and
 * parseRatings both check the size, parse with exceptions off and fail only when the document as a
 * whole is unusable. Below that level the small readers turn missing or wrongly typed members into
 * none, an empty text or a shorter list. Those readers return pointers into the parsed root, which
 * therefore has to outlive the loops that use them.
 */
#include "layers/avalanche/CaamlBulletin.h"

#include "platform/text/NumberText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Json = nlohmann::ordered_json;

// Treats a non-object, a missing name and an explicit null alike, so callers need just one test.
// The pointer is valid only while `o` lives.
const Json* member(const Json& o, const char* name) {
    if (!o.is_object()) return nullptr;
    auto it = o.find(name);
    return it == o.end() || it->is_null() ? nullptr : &*it;
}

// Numbers become text as well, so an elevation bound written as 2000 reads the same as "2000".
// Booleans, arrays and objects give none.
std::optional<std::string> text(const Json& o, const char* name) {
    const Json* m = member(o, name);
    if (!m) return std::nullopt;
    if (m->is_string()) return m->get<std::string>();
    // Tested before is_number, which is also true for integers and would send them through a
    // double.
    if (m->is_number_integer()) return plat::intText(m->get<std::int64_t>());
    if (m->is_number()) return plat::doubleText(m->get<double>());
    return std::nullopt;
}

std::vector<std::string> texts(const Json& o, const char* name) {
    std::vector<std::string> out;
    const Json* m = member(o, name);
    if (!m || !m->is_array()) return out;
    for (const Json& v : *m) {
        if (out.size() >= CaamlBulletinParser::kMaxEntries) break;
        // Entries that are not strings are dropped and do not count towards the limit.
        if (v.is_string()) out.push_back(v.get<std::string>());
    }
    return out;
}

// An object with neither text still gives a block, and the view shows a section for each block
// that is present.
std::optional<CaamlText> textBlock(const Json& o, const char* name) {
    const Json* m = member(o, name);
    if (!m || !m->is_object()) return std::nullopt;
    return CaamlText{text(*m, "highlights"), text(*m, "comment")};
}

} // namespace

plat::Result<std::vector<CaamlBulletin>> CaamlBulletinParser::parse(std::string_view body,
                                                                    std::string_view source) {
    // Checked before parsing, so that an oversized body never gets built into a tree. The limit is
    // 16 MiB.
    if (body.size() > kMaxBodyBytes) return plat::fail("Bulletin file too large", source);
    Json root = Json::parse(body.begin(), body.end(), nullptr, false);
    if (root.is_discarded()) return plat::fail("Bulletin file is not JSON", source);
    const Json* list = member(root, "bulletins");
    if (!list || !list->is_array()) return plat::fail("Bulletin file has no \"bulletins\" list", source);
    std::vector<CaamlBulletin> out;
    for (const Json& b : *list) {
        // The limit counts the bulletins taken over, not the entries passed over below. Reaching
        // it cuts the list short without an error.
        if (out.size() >= kMaxEntries) break;
        if (!b.is_object()) continue;
        CaamlBulletin bulletin;
        if (const Json* regions = member(b, "regions"); regions && regions->is_array())
            for (const Json& r : *regions) {
                if (bulletin.regionIDs.size() >= kMaxEntries) break;
                // `r` needs no check of its own, because text() gives none for anything that is
                // not an object.
                if (auto id = text(r, "regionID")) bulletin.regionIDs.push_back(*id);
            }
        bulletin.publicationTime = text(b, "publicationTime");
        bulletin.snowpackStructure = textBlock(b, "snowpackStructure");
        bulletin.avalancheActivity = textBlock(b, "avalancheActivity");
        if (const Json* ratings = member(b, "dangerRatings"); ratings && ratings->is_array()) {
            // Created before the loop, so a list that is present but empty stays distinct from a
            // missing one.
            bulletin.dangerRatings.emplace();
            for (const Json& r : *ratings) {
                if (bulletin.dangerRatings->size() >= kMaxEntries) break;
                if (!r.is_object()) continue;
                CaamlDangerRating rating;
                // A rating without a period gets "", which matches none of the parts of the day
                // that displayBulletin asks for.
                rating.validTimePeriod = text(r, "validTimePeriod").value_or("");
                rating.mainValue = text(r, "mainValue").value_or("");
                if (const Json* e = member(r, "elevation"); e && e->is_object()) {
                    // Set for any elevation object, even one without bounds; readers still have to
                    // test each bound.
                    rating.hasElevation = true;
                    rating.lowerBound = text(*e, "lowerBound");
                    rating.upperBound = text(*e, "upperBound");
                }
                rating.aspects = texts(r, "aspects");
                bulletin.dangerRatings->push_back(std::move(rating));
            }
        }
        if (const Json* problems = member(b, "avalancheProblems"); problems && problems->is_array()) {
            bulletin.avalancheProblems.emplace();
            for (const Json& p : *problems) {
                if (bulletin.avalancheProblems->size() >= kMaxEntries) break;
                if (!p.is_object()) continue;
                bulletin.avalancheProblems->push_back(
                    {text(p, "validTimePeriod").value_or(""), texts(p, "aspects")});
            }
        }
        if (const Json* s = member(b, "source"); s && s->is_object()) {
            const Json* provider = member(*s, "provider");
            // A source object without a provider still counts as a source, with both texts empty.
            // openSource does nothing for an empty website.
            CaamlSource src;
            if (provider) {
                src.name = text(*provider, "name").value_or("");
                src.website = text(*provider, "website").value_or("");
            }
            bulletin.source = src;
        }
        out.push_back(std::move(bulletin));
    }
    return out;
}

plat::Result<std::vector<std::pair<std::string, int>>>
CaamlBulletinParser::parseRatings(std::string_view body, std::string_view source) {
    if (body.size() > kMaxBodyBytes) return plat::fail("Ratings file too large", source);
    Json root = Json::parse(body.begin(), body.end(), nullptr, false);
    if (root.is_discarded()) return plat::fail("Ratings file is not JSON", source);
    const Json* ratings = member(root, "maxDangerRatings");
    if (!ratings || !ratings->is_object())
        return plat::fail("Ratings file has no \"maxDangerRatings\"", source);
    std::vector<std::pair<std::string, int>> out;
    for (auto it = ratings->begin(); it != ratings->end(); ++it) {
        // Allows ten times the usual limit, 100000 regions.
        if (out.size() >= kMaxEntries * 10) break;
        if (it.key().find(':') != std::string::npos) continue;
        int level = 0;
        const Json& v = it.value();
        if (v.is_number_integer()) {
            const auto l = v.get<std::int64_t>();
            // Clamped while still 64 bits wide, so that the cast to int cannot overflow:
            // 5000000000 gives 1000.
            level = l > 1000 ? 1000 : (l < -1000 ? -1000 : static_cast<int>(l));
        } else if (v.is_number()) {
            const double d = v.get<double>();
            // Accepts whole numbers written as decimals: 3.0 gives 3, while 2.5 keeps the 0. The
            // range test comes before the cast, which is undefined for values an int cannot hold.
            if (std::isfinite(d) && d == std::floor(d) && std::abs(d) < 1000) level = static_cast<int>(d);
        } else if (v.is_string()) {
            // Text that is not a number gives 0, and requestAndShowMarkers draws no icon for that
            // level.
            level = std::clamp(plat::parseInt32(v.get<std::string>()).value_or(0), -1000, 1000);
        }
        // Levels outside 1 to 5 are passed on; the caller has to check the range before using one
        // as an index.
        out.emplace_back(it.key(), level);
    }
    return out;
}
