// OpenAir airspace text to GeoJSON (AirspaceConverter::OpenAirToGeoJsonConverter).
#include "fuzz/FuzzSupport.h"
#include "layers/airspace/OpenAirToGeoJsonConverter.h"

#include <nlohmann/json.hpp>

// Runs the same text through the converter twice: once to parsed records plus a list of line
// issues, and once to GeoJSON text, which is parsed back and inspected feature by feature.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vfuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using AirspaceConverter::OpenAirToGeoJsonConverter;
    const OpenAirToGeoJsonConverter conv;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<OpenAirToGeoJsonConverter::LineIssue> issues;
    const auto records = conv.ParseOpenAir(text, false, issues);
    for (const auto& r : records) {
        FUZZ_CHECK(!r.Coordinates.empty());
        for (const auto& c : r.Coordinates)
            FUZZ_CHECK(std::isfinite(c.Latitude) && std::isfinite(c.Longitude));
    }
    for (const auto& i : issues)
        FUZZ_CHECK(!i.message.empty());
    // The written text is JSON whatever bytes the names carried, every ring closed.
    const auto doc = nlohmann::json::parse(conv.ConvertString(text, false), nullptr, false);
    // With exceptions turned off, a failed parse gives a discarded value, which has to be ruled
    // out before indexing.
    FUZZ_CHECK(!doc.is_discarded());
    for (const auto& f : doc["features"]) {
        const auto& ring = f["geometry"]["coordinates"][0];
        // The closing point counts towards the three, so A, B, A is the shortest ring accepted.
        FUZZ_CHECK(ring.size() >= 3);
        auto at = [](const nlohmann::json& p) {
            return OpenAirToGeoJsonConverter::Coordinate{p[0].get<double>(), p[1].get<double>()};
        };
        // Both ends are built the same way and compared with Coordinate's own equality, not as
        // JSON values.
        FUZZ_CHECK(at(ring.front()) == at(ring.back()));
        FUZZ_CHECK(f["properties"]["name"].is_string() && f["properties"]["class"].is_string());
    }
    return 0;
}
