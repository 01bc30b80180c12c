#pragma once
// The user's walking and climbing speeds for duration estimates, read from the stored preferences
// "UserWalkSpeed" (km/h, default 5) and "UserUphillSpeed" (m of ascent per hour, default 400) at
// start and every frame, so a change takes effect at once. The component is main-thread only; the
// current* readers may be called from any thread (background measurements).
#include "platform/core/Component.h"

#include <string_view>

class VL_UserParamsService : public plat::Component {
public:
    static constexpr std::string_view kTypeName = "VL_UserParamsService";
    static constexpr float kDefaultWalkSpeed = 5.f;
    static constexpr float kDefaultUphillSpeed = 400.f;

    float walkSpeed = kDefaultWalkSpeed;
    float uphillSpeed = kDefaultUphillSpeed;

    // The scene's service, or null.
    static VL_UserParamsService* Instance();
    // The values last read by a service (the defaults before any).
    static float currentWalkSpeed();
    static float currentUphillSpeed();

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void readPreferences();
};
