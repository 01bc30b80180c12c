// The notification service over the local notification center, in a temp data folder, on the
// manual clock and in the Paris time zone.
#include "app/MenuTargets.h"
#include "platform/device/LocalNotifications.h"
#include "platform/services/Analytics.h"
#include "platform/storage/Preferences.h"
#include "platform/text/DateTime.h"
#include "services/VL_NotificationService.h"
#include "tests/support/LocaleGuards.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using plat::DateTime;
using plat::DateTimeKind;

// Writes each call as a short text into one list. A single comparison then checks which targets
// were called, with what argument and in what order.
class RecordingTargets : public MenuTargets {
public:
    std::vector<std::string> trace;
    void logEvent(const std::string& n) override { trace.push_back("event " + n); }
    void switch2View(const std::string& v) override { trace.push_back("view " + v); }
    void updateTopoList() override { trace.push_back("updateTopoList"); }
    void handleUrl(const std::string& url) override { trace.push_back("url " + url); }
};

// A center whose push registration hands out a token.
class TokenCenter : public plat::NotificationCenter {
public:
    static constexpr const char* kToken = "tok-3f9a77e1-SECRET";
    void registerForRemoteNotifications(
        const std::function<void(const plat::Result<std::string>&)>& done) override {
        // The callback runs before the function returns, so the result is there without any
        // further frame.
        done(plat::Result<std::string>(std::string(kToken)));
    }
};

// A test plays one or more starts of the app with run(). The folder, the analytics and the targets
// outlast a start, while the world and the service are built anew, which shows what the app
// carries over by itself. The harness is declared last, so it is built after the time zone and the
// folder it works under.
class Notifications : public ::testing::Test {
protected:
    vtest::ScopedTimeZone paris{"Europe/Paris"};
    vtest::TempDataFolder data;
    std::shared_ptr<RecordingTargets> targets = std::make_shared<RecordingTargets>();
    std::shared_ptr<plat::RecordingAnalytics> analytics = std::make_shared<plat::RecordingAnalytics>();
    std::optional<vtest::SceneHarness> h;

    // Preferences, the center, the targets and the analytics are shared by the whole process, so
    // each test begins by replacing whatever the one before it left. The data folder already
    // exists here, as members are built before this body runs.
    Notifications() {
        plat::Preferences::resetForTests();
        plat::NotificationCenter::setInstance(nullptr);
        MenuTargets::set(targets);
        plat::setAnalytics(analytics);
    }
    ~Notifications() override {
        // The world goes first, so that the service ends while its targets, analytics and center
        // are still in place.
        h.reset();
        MenuTargets::set(nullptr);
        plat::setAnalytics(nullptr);
        plat::NotificationCenter::setInstance(nullptr);
        plat::Preferences::resetForTests();
    }
    // A start of the app at this UTC moment, with the service in the scene.
    VL_NotificationService* run(DateTime utc) {
        h.reset();
        // Preferences and the center's cached list are dropped from memory, so this start has to
        // read what earlier ones stored, as a new process would. A test that wants preferences
        // carried over saves them before the next run.
        plat::Preferences::resetForTests();
        plat::NotificationCenter::instance().forgetCachedList();
        h.emplace();
        // The clock is set before the service is created, so that the service sees this moment
        // from its first frame on.
        h->clock().setUtcTicks(utc.ticks());
        auto* s = plat::SceneObject::create("Notifications")->addComponent<VL_NotificationService>();
        h->step();
        return s;
    }
    static DateTime utc(int y, int mo, int d, int hh, int mm = 0) {
        return DateTime(y, mo, d, hh, mm, 0, 0, DateTimeKind::Utc);
    }
};

TEST_F(Notifications, TheReminderIsDueOnTheFirstThursdayFiveDaysAheadAt19LocalTime) {
    struct Case {
        DateTime localStart;
        DateTime due; // local
        const char* what;
    };
    // Five days are added, then the date moves on to the first Thursday, counting the day reached.
    // Monday 4 January gives Saturday the 9th and so Thursday the 14th. Thursday the 7th gives
    // Tuesday the 12th and so the 14th as well. The time of day is replaced by 19:00.
    const Case cases[] = {
        {DateTime(2027, 1, 4, 15, 0, 0, 0, DateTimeKind::Local),
         DateTime(2027, 1, 14, 19, 0, 0, 0, DateTimeKind::Local),
         "Monday: +5 is a Saturday, the next Thursday follows"},
        {DateTime(2027, 1, 9, 8, 0, 0, 0, DateTimeKind::Local),
         DateTime(2027, 1, 14, 19, 0, 0, 0, DateTimeKind::Local), "Saturday: +5 is that Thursday"},
        {DateTime(2027, 1, 7, 23, 30, 0, 0, DateTimeKind::Local),
         DateTime(2027, 1, 14, 19, 0, 0, 0, DateTimeKind::Local), "Thursday: a week later"},
        {DateTime(2027, 3, 22, 15, 0, 0, 0, DateTimeKind::Local),
         DateTime(2027, 4, 1, 19, 0, 0, 0, DateTimeKind::Local), "across the spring clock change"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VL_NotificationService::discoverRouteMoment(c.localStart), c.due) << c.what;
        // A moment that already falls on a Thursday comes back unchanged, not a week later. The
        // Saturday case above depends on that.
        EXPECT_EQ(VL_NotificationService::GetNextWeekday(c.due, VL_NotificationService::kThursday), c.due)
            << c.what;
    }

    // Scheduled from a spring start: 19:00 in summer time is 17:00 UTC, the interval counts the lost hour.
    run(utc(2027, 3, 22, 14)); // 15:00 in Paris
    // 660 frames of 1/60 s make 11 seconds, enough to pass the ten the service waits.
    h->step(11 * 60, 1.f / 60.f);
    const auto pending = plat::NotificationCenter::instance().pending();
    ASSERT_EQ(pending.size(), 1u);
    const DateTime fires(pending[0].fireUtcTicks, DateTimeKind::Utc);
    // From 14:00 UTC on 22 March to 17:00 UTC on 1 April are 243 hours, although the local clocks
    // differ by 244. The moment must match exactly, even though scheduling happens seconds after
    // the start.
    EXPECT_EQ(fires, utc(2027, 4, 1, 17));
    EXPECT_EQ(fires.toLocalTime().hour(), 19);
}

TEST_F(Notifications, TheFirstStartLastingTenSecondsSchedulesItOnceAndNeverAgain) {
    // Closed after 9 s: nothing scheduled, nothing stored.
    run(utc(2027, 1, 4, 14));
    // 540 frames make 9 seconds, one short of the limit.
    h->step(9 * 60, 1.f / 60.f);
    ASSERT_TRUE(plat::Preferences::save().ok());
    EXPECT_TRUE(plat::NotificationCenter::instance().pending().empty());
    // The key must be absent altogether, as it is what later starts go by.
    EXPECT_FALSE(plat::Preferences::hasKey("WelcomeNotificationScheduled"));

    // The next start tries again.
    run(utc(2027, 1, 4, 14));
    // 600 frames of 1/60 s add up to ten seconds only within float rounding. Two more put the sum
    // past the limit.
    h->step(10 * 60 + 2, 1.f / 60.f);
    auto pending = plat::NotificationCenter::instance().pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].notification.identifier, "discover-routes");
    EXPECT_FALSE(pending[0].notification.title.empty());
    // The start is at 15:00 in Paris, so the reminder falls on 14 January at 19:00 local time,
    // which is 18:00 UTC in winter.
    EXPECT_EQ(DateTime(pending[0].fireUtcTicks, DateTimeKind::Utc), utc(2027, 1, 14, 18));
    EXPECT_EQ(plat::Preferences::getInt("WelcomeNotificationScheduled"), 1);
    EXPECT_EQ(analytics->count("ScheduledRouteNotif"), 1u);
    // The flag has to be on disk before the next run drops the preferences held in memory.
    ASSERT_TRUE(plat::Preferences::save().ok());

    // Later starts leave it as it is.
    run(utc(2027, 1, 5, 9));
    h->step(11 * 60, 1.f / 60.f);
    pending = plat::NotificationCenter::instance().pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(DateTime(pending[0].fireUtcTicks, DateTimeKind::Utc), utc(2027, 1, 14, 18));
    // The recorder lives through all starts, so its count is a total. It matters here because
    // scheduling anew on 5 January would reach the same Thursday: five days on is Sunday the 10th,
    // then the 14th. The date alone would not show a second scheduling.
    EXPECT_EQ(analytics->count("ScheduledRouteNotif"), 1u);
}

TEST_F(Notifications, LaunchAndRunningNotificationsOpenTheGuidesOrRouteTheirLink) {
    struct Case {
        plat::ReceivedNotification n;
        bool atLaunch;
        // The calls expected on the targets, in this order.
        std::vector<std::string> trace;
    };
    // At a launch the reminder opens the guides first and then follows its link, if it has one.
    // Other notifications just follow their link. The reminder received while the app runs,
    // without a link, does nothing.
    const Case cases[] = {
        {{"discover-routes", {}, false}, true, {"event OpenedRouteNotif", "view TopoList", "updateTopoList"}},
        {{"discover-routes", {{"url", "https://vallora.example/topo/12"}}, false},
         true,
         {"event OpenedRouteNotif", "view TopoList", "updateTopoList",
          "url https://vallora.example/topo/12"}},
        {{"news", {{"url", "https://vallora.example/track/abc"}}, false},
         false,
         {"url https://vallora.example/track/abc"}},
        {{"discover-routes", {}, false}, false, {}}, // received while running: not a launch
    };
    for (const Case& c : cases) {
        // A launch notification has to be waiting before the service starts, and run() keeps the
        // center itself. A delivered one needs the running service, so it comes after run().
        if (c.atLaunch) plat::NotificationCenter::instance().setLaunchNotification(c.n);
        run(utc(2027, 1, 4, 14));
        if (!c.atLaunch) plat::NotificationCenter::instance().deliver(c.n);
        h->step();
        EXPECT_EQ(targets->trace, c.trace) << c.n.identifier << " " << c.atLaunch;
        // The recorder is shared by all cases and would otherwise carry its calls into the next
        // one.
        targets->trace.clear();
    }
}

TEST_F(Notifications, ADueReminderFiresOnTheClockAndLeavesTheList) {
    run(utc(2027, 1, 4, 14));
    plat::LocalNotification n;
    n.identifier = "soon";
    n.intervalSeconds = 30;
    n.userInfo["url"] = "https://vallora.example/x";
    ASSERT_TRUE(plat::NotificationCenter::instance().schedule(n).ok());
    // Nothing may happen after 25 of the 30 seconds. The 6 seconds that follow bring the total to
    // 31.
    h->step(25 * 60, 1.f / 60.f); // 25 s
    EXPECT_TRUE(targets->trace.empty());
    h->step(6 * 60, 1.f / 60.f);
    EXPECT_EQ(targets->trace, std::vector<std::string>{"url https://vallora.example/x"});
    // The list is searched rather than expected to be empty: 31 seconds are also long enough for
    // the service to schedule its own reminder.
    for (const auto& p : plat::NotificationCenter::instance().pending())
        EXPECT_NE(p.notification.identifier, "soon");
    // Refused: no identifier, or no time to wait.
    EXPECT_FALSE(plat::NotificationCenter::instance().schedule({"", "t", "b", 5, {}}).ok());
    EXPECT_FALSE(plat::NotificationCenter::instance().schedule({"x", "t", "b", 0, {}}).ok());
}

TEST_F(Notifications, PermissionIsAskedOnceAndTheDeviceTokenNeverReachesTheLog) {
    {
        // This capture ends with the block, so the checks on the second start see only its own
        // lines.
        vtest::LogCapture log;
        run(utc(2027, 1, 4, 14));
        // With the default center the permission is still open, so the service asks, gets it, and
        // then fails to register for push, which must be logged and nothing worse.
        EXPECT_TRUE(log.contains("Permission status : NotDetermined"));
        EXPECT_TRUE(log.contains("Request for access finished."));
        EXPECT_TRUE(log.contains("Notification access status: Authorized"));
        EXPECT_TRUE(
            log.contains("Remote notification registration failed with error. Error: push notifications are "
                         "not available on this platform"));
    }
    auto center = std::make_shared<TokenCenter>();
    center->setAuthorization(plat::NotificationAuthorization::Denied);
    // The center must be in place before run(), since the service works with the current instance
    // from its start.
    plat::NotificationCenter::setInstance(center);
    vtest::LogCapture log;
    VL_NotificationService* s = run(utc(2027, 1, 4, 14));
    EXPECT_EQ(s->settings.status, plat::NotificationAuthorization::Denied);
    // A decision already made is not asked for again. Registration for push goes ahead even so,
    // and with this center it succeeds.
    EXPECT_FALSE(log.contains("Request for access finished."));
    EXPECT_TRUE(log.contains("Remote notification registration succeeded"));
    // The success is logged, but no line may contain the token that came with it.
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find(TokenCenter::kToken), std::string::npos) << line;
}

TEST(NotificationList, DamagedOrHostileListsAreReadSafely) {
    // Broken JSON and a top level that is no array fail as a whole. Inside an array, a bad entry
    // is dropped on its own.
    EXPECT_FALSE(plat::parseScheduledNotifications("{", "n.json").ok());
    EXPECT_FALSE(plat::parseScheduledNotifications("{}", "n.json").ok());
    auto list = plat::parseScheduledNotifications(
        R"([{"identifier":"a","fireUtcTicks":5,"userInfo":{"url":"u","n":3}},{"identifier":""},7,
            {"identifier":"b","fireUtcTicks":"soon"}])");
    ASSERT_TRUE(list.ok());
    // Only "a" is left: the others have an empty identifier, are no object, or give their time as
    // text.
    ASSERT_EQ(list->size(), 1u);
    // Just text values are kept in userInfo, so the number under n is gone and url remains.
    EXPECT_EQ((*list)[0].notification.userInfo.size(), 1u);
    std::string many = "[";
    // All 200 entries are valid and have different identifiers, x0 to x199, so nothing but the
    // limit can shorten the list.
    for (int i = 0; i < 200; ++i)
        many +=
            std::string(i ? "," : "") + R"({"identifier":"x)" + std::to_string(i) + R"(","fireUtcTicks":1})";
    many += "]";
    auto capped = plat::parseScheduledNotifications(many);
    ASSERT_TRUE(capped.ok());
    EXPECT_EQ(capped->size(), plat::kMaxPendingNotifications);
    // Written and read back alike.
    auto again = plat::parseScheduledNotifications(plat::encodeScheduledNotifications(*list));
    ASSERT_TRUE(again.ok());
    // The link must survive the round trip, since it is what a notification opens.
    EXPECT_EQ((*again)[0].notification.userInfo.at("url"), "u");
}

} // namespace
