// Answers of the fitness link: the token answer of the code exchange and of the renewal
// (StravaTokenAnswer::parse), the activity list and one activity (StravaActivity readers) and the
// activity streams to a track (ActivityStreamToUserTrack). Nothing throws; a track never holds more
// points than any used stream, and only points that the position stream placed.
#include "engine/geo/VL_Location.h"
#include "fuzz/FuzzSupport.h"
#include "services/StravaActivity.h"
#include "tracks/VL_UserTrack.h"

#include <cmath>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vfuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (auto token = StravaTokenAnswer::parse(text)) {
        // Athlete members come only with an athlete.
        if (!token->hasAthlete)
            FUZZ_CHECK(!token->athleteId && !token->athleteUsername && !token->athleteProfile);
    }
    if (auto list = StravaActivity::getListFromJsonText(text))
        for (const StravaActivity& a : *list)
            (void)a.ID();
    (void)StravaActivity::fromJsonText(text);

    StravaActivity activity;
    activity.name = "fuzz";
    activity.id = "1";
    activity.startDate = plat::DateTime(plat::DateTime::kUnixEpochTicks, plat::DateTimeKind::Utc);
    auto track = StravaActivity::ActivityStreamToUserTrack(activity, text);
    if (!track) return 0;
    FUZZ_CHECK(*track && (*track)->TrackPoints && (*track)->isStrava);
    FUZZ_CHECK((*track)->TrackPoints->size() <= StravaActivity::kMaxPoints);
    FUZZ_CHECK((*track)->TrackPoints->size() <= size); // each point came from the input's own items
    for (const auto& p : *(*track)->TrackPoints)
        FUZZ_CHECK(p && std::isfinite(p->lat) && std::isfinite(p->lng) && std::isfinite(p->altitude));
    return 0;
}
