// Track JSON from the server and from disk: one track object (VL_UserTrack::FromJSONText), the track
// list (getUserTracksFromJson), a routing answer (UserTrackFromRouteComputationAPI) and the route
// metadata text (populateFieldsFromMetadata). Every record read must write valid JSON that reads
// back to the same name, identifier and waypoints, and a GPX document that parses.
#include "fuzz/FuzzSupport.h"
#include "fuzz/LocationChecks.h"
#include "tracks/VL_UserTrack.h"

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <cmath>
#include <string_view>
#include <utility>

namespace {

void checkRecord(const VL_UserTrack& track) {
    const std::string text = track.toJSON();
    auto back = VL_UserTrack::FromJSONText(text);
    FUZZ_CHECK(back);
    const VL_UserTrack& b = **back;
    FUZZ_CHECK(b.TrackName == track.TrackName);
    FUZZ_CHECK(b.TrackDescription == track.TrackDescription);
    FUZZ_CHECK(b.GUID == track.GUID);
    FUZZ_CHECK(b.IsPublic == track.IsPublic);
    FUZZ_CHECK(b.IsRoute == track.IsRoute);
    FUZZ_CHECK(b.Waypoints.size() == track.Waypoints.size());
    // Not-finite estimates are written as null, which the reader leaves at 0.
    for (auto [written, read] : {std::pair{track.EstimatedDistance, b.EstimatedDistance},
                                 std::pair{track.EstimatedElevationGain, b.EstimatedElevationGain}})
        FUZZ_CHECK(std::isfinite(written) ? vfuzz::sameAfterFloatText(written, read) : read == 0.f);
    if (track.TrackPoints && !track.TrackPoints->empty()) {
        const std::string gpx = track.toGPX();
        pugi::xml_document doc;
        FUZZ_CHECK(doc.load_buffer(gpx.data(), gpx.size()));
        FUZZ_CHECK(doc.child("gpx").child("trk").child("trkseg"));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vfuzz::useUtcAsLocalTime();
    vfuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto one = VL_UserTrack::FromJSONText(text)) {
        checkRecord(**one);
    } else {
        FUZZ_CHECK(!one.error().message.empty());
    }
    if (auto list = VL_UserTrack::getUserTracksFromJson(text)) {
        for (const auto& t : *list)
            checkRecord(*t);
    }
    const nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (!doc.is_discarded()) {
        for (int index : {0, 1})
            if (auto route = VL_UserTrack::UserTrackFromRouteComputationAPI(&doc, index))
                checkRecord(**route);
    }
    VL_UserTrack meta;
    meta.populateFieldsFromMetadata(text);
    checkRecord(meta);
    return 0;
}
