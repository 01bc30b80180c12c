#pragma once
// One live user followed on the globe, from the address of that user's live page. For now it keeps
// what it was asked to follow; the live stream itself comes with the live-tracking socket.
// Main thread only.
#include "platform/core/Component.h"

#include <string>

class VL_LiveTrackUser : public plat::Component {
public:
    std::string liveTrackingURL;
    bool centerViewOnUser = false;
    bool showHistory = false;
    int initCalls = 0;

    void Init(const std::string& url, bool centerView, bool history);
};
