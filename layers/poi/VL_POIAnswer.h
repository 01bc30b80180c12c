#pragma once
// The POI service's answer, a GeoJSON feature collection, read into the few fields the layer draws:
// per feature its category (the first key of "properties"."category_ids"), its place tags
// ("properties"."osm_tags", every value as text) and its coordinates (longitude, latitude, altitude
// when all three are numbers). Pure data; any thread.
#include "platform/core/Result.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VL_POIFeature {
    std::string categoryId; // "" when the feature names none
    std::vector<std::pair<std::string, std::string>> tags;
    bool hasCoordinates = false; // at least three numeric coordinates
    double lng = 0, lat = 0, altitude = 0;

    // The tag's text, or none when the feature lacks it.
    std::optional<std::string> tag(std::string_view key) const;
};

struct VL_POIAnswer {
    std::vector<VL_POIFeature> features; // in answer order
};

// Answers above these bounds are refused whole: a dense 0.4 degree box holds a few thousand places.
inline constexpr std::size_t kMaxPOIAnswerBytes = 32u << 20;
inline constexpr std::size_t kMaxPOIFeatures = 100000;

// Malformed JSON, or an answer that is not an object, fails with a message naming `source`. An answer
// without "features" (or with a "features" that is not a list) has no feature; list elements that are
// not objects are skipped.
plat::Result<VL_POIAnswer> parsePOIAnswer(std::string_view json, std::string_view source);
