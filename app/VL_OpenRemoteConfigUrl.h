#pragma once
// Applies two remote settings at the map's start: one second later the in-app link
// "VL_OpenUrlOnStart" (read again then, so a value fetched in that second counts) goes to the
// deep-link router, and the response cache is emptied when "VL_emptycacheOnStart" read at start
// is exactly "true". Main thread only.
#include "platform/core/Component.h"

class VL_OpenRemoteConfigUrl : public plat::Component {
public:
    static constexpr const char* kOpenUrlKey = "VL_OpenUrlOnStart";
    static constexpr const char* kEmptyCacheKey = "VL_emptycacheOnStart";
    static constexpr float kDelaySeconds = 1;

protected:
    void start() override;
};
