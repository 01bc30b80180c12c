#pragma once
// The device's notifications: asks for permission, registers for push, schedules once (on the first
// start that lasts ten seconds) a reminder to discover route guides, due on the first Thursday at
// least five days ahead at 19:00 local time, and routes a notification's link ("url") to the
// deep-link router; the reminder itself, when it opened the app, opens the route-guide list.
// The device token is never logged. Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "platform/core/Event.h"
#include "platform/device/LocalNotifications.h"
#include "platform/text/DateTime.h"

#include <string_view>

class VL_NotificationService : public KaltoSingleton<VL_NotificationService> {
public:
    static constexpr std::string_view kTypeName = "VL_NotificationService";
    static constexpr std::string_view kScheduledPref = "WelcomeNotificationScheduled";
    static constexpr const char* kDiscoverRoutesId = "discover-routes";
    static constexpr float kScheduleDelaySeconds = 10;
    static constexpr int kThursday = 4; // DateTime::dayOfWeek: 0 is Sunday

    bool WelcomeNotificationScheduled = false;
    plat::NotificationSettings settings;

    void scheduleDiscoverRouteNotification();
    // start + ((day − weekday of start + 7) mod 7) days: start itself when it falls on that day.
    static plat::DateTime GetNextWeekday(plat::DateTime start, int day);
    // The reminder's moment for a start at `localNow`: 19:00 on GetNextWeekday(today + 5, Thursday).
    static plat::DateTime discoverRouteMoment(plat::DateTime localNow);
    void handleDiscoverRoute();
    void onNotificationReceived(const plat::ReceivedNotification& notification);

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    plat::Event<const plat::ReceivedNotification&>::Id subscription_ = 0;
};
