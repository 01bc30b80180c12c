#pragma once
// Joining a contest's live tracking. For now it keeps the invite link and marks the registration
// form (first name, last name, bib number) as shown; the form and the join come with the contest join.
// Main thread only.
#include "engine/core/KaltoSingleton.h"

#include <string>
#include <string_view>
#include <vector>

class VL_ContestLivetrackingService : public KaltoSingleton<VL_ContestLivetrackingService> {
public:
    static constexpr std::string_view kTypeName = "VL_ContestLivetrackingService";

    std::string inviteUrl;
    bool joinFormShown = false;
    std::vector<std::string> calls;

    void handleInvite(const std::string& url);
};
