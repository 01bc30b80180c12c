#pragma once
// The live view of a group, event or contest. For now it remembers the page it was asked to open
// (the preference "OpenedLiveGroupOrEvent" too) and the close of its menu; the ranking, the pilots and
// the route come with the contest panel. Main thread only.
#include "engine/core/KaltoSingleton.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class VL_LivetrackingEventsCtrl : public KaltoSingleton<VL_LivetrackingEventsCtrl> {
public:
    static constexpr std::string_view kTypeName = "VL_LivetrackingEventsCtrl";
    static constexpr const char* kOpenedKey = "OpenedLiveGroupOrEvent";

    std::string openedUrl;
    std::int64_t eventId = 0;
    std::string urlType;
    bool menuShown = false;
    std::vector<std::string> calls;

    void Init(const std::string& eventOrGroupLiveUrl);
    void CloseMenu();
};
