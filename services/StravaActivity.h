#pragma once
// The fitness service's answers as the app reads them: one activity of the athlete's list, the
// activity streams turned into a track, and the token answer of the code exchange and the renewal.
// Answers come from outside: nothing here throws, whatever the body holds, and every count read
// from a body is bounded before anything is allocated. Any thread.
#include "platform/core/Result.h"
#include "platform/text/DateTime.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class VL_UserTrack;

class StravaActivity {
public:
    // Bodies longer than this are refused (streams of a day-long activity stay far below).
    static constexpr std::size_t kMaxAnswerBytes = std::size_t(64) << 20;
    // Points of one track, at most.
    static constexpr std::size_t kMaxPoints = 1'000'000;

    std::string name;
    std::string description;
    std::string id; // the service's id, taken as text
    plat::DateTime startDate;

    const std::string& Name() const { return name; }
    const std::string& Description() const { return description; }
    const std::string& ID() const { return id; }
    const plat::DateTime& StartDate() const { return startDate; }

    // One activity object: "name", "description", "id", "start_date". Missing members read as empty
    // (a start date that does not parse as the minimum date); anything but an object is an error.
    static plat::Result<StravaActivity> fromJson(const nlohmann::json& node);
    static plat::Result<StravaActivity> fromJsonText(std::string_view body);
    // One activity per element of the array, in order; elements that are not objects are skipped.
    static plat::Result<std::vector<StravaActivity>> getListFromJson(const nlohmann::json& array);
    static plat::Result<std::vector<StravaActivity>> getListFromJsonText(std::string_view body);

    // The streams answer (an array of {"type", "data", "original_size"}) as a track named after the
    // activity, isStrava set. The later stream of a type wins. Points: the smallest of the first
    // stream's "original_size" and the used streams' data lengths; times = start date + the "time"
    // seconds. Without a "latlng" stream of [lat, lng] pairs there is no track (an error): no other
    // stream is read as coordinates. A missing "time" or "altitude" stream reads as 0 and does not
    // bound the count.
    static plat::Result<std::shared_ptr<VL_UserTrack>>
    ActivityStreamToUserTrack(const StravaActivity& activity, std::string_view streams);
};

// The token answer of the code exchange and of the renewal. A member is present only when the
// answer holds it and it is not null; numbers and booleans are kept as their JSON text.
struct StravaTokenAnswer {
    std::optional<std::string> tokenType, expiresAt, refreshToken, accessToken;
    bool hasAthlete = false;
    std::optional<std::string> athleteId, athleteUsername, athleteProfile;
    // Whether "errors" reads as false: absent, null, false, an array, an object, or a text that is
    // empty or the word false in any letter case. True, any number, or other text do not.
    bool errorsReadAsFalse = true;

    static plat::Result<StravaTokenAnswer> parse(std::string_view body);
};
