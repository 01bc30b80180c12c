/*
 * Connects the platform's notification center to the app's menus and link routing. awake reads the
 * stored flag and subscribes before start asks for permission, launches the delayed reminder and
 * registers for push. update polls the center every frame, and what it receives comes back through
 * onNotificationReceived. Callbacks that need the service hold a handle to it, since they can run
 * after it is destroyed.
 */
#include "services/VL_NotificationService.h"

#include "app/MenuTargets.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/i18n/LocalizationManager.h"
#include "platform/storage/Preferences.h"
#include "services/VL_AnalyticsWrapper.h"

namespace {

// The service may be destroyed during the wait, so the handle is resolved only afterwards; in that
// case nothing is scheduled or stored, and the next start tries again.
plat::Routine scheduleLater(plat::Handle<VL_NotificationService> self) {
    co_await plat::seconds(VL_NotificationService::kScheduleDelaySeconds);
    VL_NotificationService* s = self.get();
    if (!s) co_return;
    s->scheduleDiscoverRouteNotification();
    plat::Preferences::setInt(VL_NotificationService::kScheduledPref, 1);
}

} // namespace

void VL_NotificationService::awake() {
    WelcomeNotificationScheduled = plat::Preferences::getInt(kScheduledPref, 0) == 1;
    plat::Handle<VL_NotificationService> self(this);
    subscription_ = plat::NotificationCenter::instance().received().addListener(
        [self](const plat::ReceivedNotification& n) {
            if (VL_NotificationService* s = self.get()) s->onNotificationReceived(n);
        });
}

void VL_NotificationService::onDestroy() {
    plat::NotificationCenter::instance().received().removeListener(subscription_);
}

void VL_NotificationService::start() {
    plat::NotificationCenter& center = plat::NotificationCenter::instance();
    plat::Handle<VL_NotificationService> self(this);
    center.getSettings([self](const plat::NotificationSettings& current) {
        VL_NotificationService* s = self.get();
        if (!s) return;
        s->settings = current;
        plat::logInfo(current.text());
        plat::logInfoF("Permission status : {}", plat::authorizationName(current.status));
        // Permission is requested only while the user has not decided; an earlier grant or refusal
        // is left alone.
        if (current.status != plat::NotificationAuthorization::NotDetermined) return;
        plat::NotificationCenter::instance().requestAuthorization(
            true, true, true, [](plat::NotificationAuthorization status) {
                plat::logInfo("Request for access finished.");
                plat::logInfoF("Notification access status: {}", plat::authorizationName(status));
            });
    });

    // Does not wait for the permission answer: the delay runs independently of the dialog.
    startRoutine(scheduleLater(self));

    if (!center.isRegisteredForRemoteNotifications())
        center.registerForRemoteNotifications([](const plat::Result<std::string>& token) {
            // The token itself stays out of the log.
            if (token)
                plat::logInfo("Remote notification registration succeeded");
            else
                plat::logInfoF("Remote notification registration failed with error. Error: {}",
                               token.error().message);
        });
}

void VL_NotificationService::update() {
    plat::NotificationCenter::instance().poll(plat::clock().utcNowTicks());
}

// The second "+ 7) % 7" is needed because C++ remainders keep the sign: from Saturday (6) to
// Thursday (4), -2 % 7 is -2, which becomes 5 days ahead.
plat::DateTime VL_NotificationService::GetNextWeekday(plat::DateTime start, int day) {
    const int ahead = ((day - start.dayOfWeek()) % 7 + 7) % 7;
    return start.addDays(ahead);
}

// The result lies 5 to 11 days ahead. From a Saturday, five days on is already Thursday; from a
// Sunday, it is Friday, and six more days make 11. The time of day is dropped before 19 hours are
// added, and the Local kind tells the caller's toUniversalTime how to convert.
plat::DateTime VL_NotificationService::discoverRouteMoment(plat::DateTime localNow) {
    const plat::DateTime day = GetNextWeekday(localNow.date().addDays(5), kThursday);
    return day.date().addHours(19).specifyKind(plat::DateTimeKind::Local);
}

void VL_NotificationService::scheduleDiscoverRouteNotification() {
    if (WelcomeNotificationScheduled) return;
    // One reading of the clock serves both the due moment and the interval. The subtraction is
    // done in UTC, so a daylight-saving change before the due day still leaves the reminder at
    // 19:00 on the wall clock.
    const plat::DateTime now = plat::DateTime::utcNow();
    const plat::DateTime due = discoverRouteMoment(now.toLocalTime()).toUniversalTime();
    const plat::LocalizationManager& texts = plat::LocalizationManager::instance();
    plat::LocalNotification reminder;
    reminder.identifier = kDiscoverRoutesId;
    reminder.title = texts.getTranslation("Notif/routeTitle");
    reminder.body = texts.getTranslation("Notif/routeBody");
    reminder.intervalSeconds = (due - now).totalSeconds();
    if (plat::Status st = plat::NotificationCenter::instance().schedule(reminder); !st)
        plat::logInfo("Request to schedule notification failed with error. Error: " + st.error().message);
    else
        VL_AnalyticsWrapper::LogEvent("ScheduledRouteNotif");
}

void VL_NotificationService::handleDiscoverRoute() {
    MenuTargets& t = MenuTargets::current();
    t.logEvent("OpenedRouteNotif");
    t.switch2View("TopoList");
    t.updateTopoList();
}

void VL_NotificationService::onNotificationReceived(const plat::ReceivedNotification& n) {
    // A reminder that arrives without having launched the app does not change the view. The two
    // tests are independent: a notification that passes both opens the list first and then follows
    // its link.
    if (n.launchedApp && n.identifier == kDiscoverRoutesId) handleDiscoverRoute();
    if (auto url = n.userInfo.find("url"); url != n.userInfo.end())
        MenuTargets::current().handleUrl(url->second);
}
