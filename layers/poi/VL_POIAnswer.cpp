/*
 * Turns the service's JSON text into plain structs, reporting malformed text as a failed result.
 * parsePOIAnswer checks size, syntax, shape and feature count, and only these can fail the whole
 * answer. Below that level a missing or mistyped part just leaves its field at the default.
 * scalarText gives tag values the text form that VL_POIFeature::tag later hands out.
 */
#include "layers/poi/VL_POIAnswer.h"

#include "platform/text/NumberText.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// Servers send tags as text, but a number or a boolean is compared by its text all the same.
std::string scalarText(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    // Also true for unsigned numbers, so the two kinds are split here: a value above the signed
    // 64-bit maximum keeps its digits instead of turning negative.
    if (v.is_number_integer())
        return v.is_number_unsigned() ? std::to_string(v.get<std::uint64_t>())
                                      : plat::intText(v.get<std::int64_t>());
    if (v.is_number_float()) return plat::doubleText(v.get<double>());
    if (v.is_null()) return "";
    return v.dump();
}

} // namespace

std::optional<std::string> VL_POIFeature::tag(std::string_view key) const {
    for (const auto& [k, v] : tags)
        if (k == key) return v;
    return std::nullopt;
}

plat::Result<VL_POIAnswer> parsePOIAnswer(std::string_view json, std::string_view source) {
    // Tested before parsing, so oversized text never costs a document tree.
    if (json.size() > kMaxPOIAnswerBytes)
        return plat::fail("POI answer of " + std::to_string(json.size()) + " bytes is too large",
                          std::string(source), plat::ErrorKind::BadFormat);
    // The last argument turns exceptions off: bad JSON comes back as a discarded value.
    Json doc = Json::parse(json.begin(), json.end(), nullptr, false);
    if (doc.is_discarded())
        return plat::fail("POI answer is not JSON", std::string(source), plat::ErrorKind::BadFormat);
    if (!doc.is_object())
        return plat::fail("POI answer is not an object", std::string(source), plat::ErrorKind::WrongType);
    VL_POIAnswer out;
    auto it = doc.find("features");
    if (it == doc.end() || !it->is_array()) return out;
    if (it->size() > kMaxPOIFeatures)
        return plat::fail("POI answer has " + std::to_string(it->size()) + " features, more than " +
                              std::to_string(kMaxPOIFeatures),
                          std::string(source), plat::ErrorKind::BadFormat);
    out.features.reserve(it->size());
    for (const Json& f : *it) {
        if (!f.is_object()) continue;
        VL_POIFeature feature;
        if (auto p = f.find("properties"); p != f.end() && p->is_object()) {
            // ordered_json keeps the keys in document order, so begin() is the first one sent:
            // {"335": {}, "12": {}} gives "335", where a sorting json type would give "12".
            if (auto c = p->find("category_ids"); c != p->end() && c->is_object() && !c->empty())
                feature.categoryId = c->begin().key();
            if (auto t = p->find("osm_tags"); t != p->end() && t->is_object())
                for (auto tagIt = t->begin(); tagIt != t->end(); ++tagIt)
                    feature.tags.emplace_back(tagIt.key(), scalarText(tagIt.value()));
        }
        if (auto g = f.find("geometry"); g != f.end() && g->is_object())
            if (auto c = g->find("coordinates"); c != g->end() && c->is_array() && c->size() >= 3 &&
                                                 (*c)[0].is_number() && (*c)[1].is_number() &&
                                                 (*c)[2].is_number()) {
                // GeoJSON puts longitude first: [6.86, 45.83, 4808] gives lng 6.86 and lat 45.83.
                feature.hasCoordinates = true;
                feature.lng = (*c)[0].get<double>();
                feature.lat = (*c)[1].get<double>();
                feature.altitude = (*c)[2].get<double>();
            }
        out.features.push_back(std::move(feature));
    }
    return out;
}
