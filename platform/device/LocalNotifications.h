#pragma once
// The phone's notification service, as a local stand-in: a permission state, one-shot reminders
// that fire after an interval, notifications received while running or that launched the app, and
// push registration (not available here).
//
// Pending reminders are kept in "notifications.json" in the data folder, so a reminder scheduled
// by one run fires in a later one. Whoever listens polls the center once per frame with the
// injected clock's time (plat::clock()); a due reminder is then removed from the file and received
// as a notification that did not launch the app. Main thread only.
#include "platform/core/Event.h"
#include "platform/core/Result.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

enum class NotificationAuthorization { NotDetermined, Denied, Authorized };
std::string_view authorizationName(NotificationAuthorization status);

struct NotificationSettings {
    NotificationAuthorization status = NotificationAuthorization::NotDetermined;
    bool alert = false, sound = false, badge = false;
    // "NotificationSettings status=Authorized alert=true sound=true badge=true"
    std::string text() const;
};

using NotificationUserInfo = std::map<std::string, std::string, std::less<>>;

struct LocalNotification {
    std::string identifier, title, body;
    double intervalSeconds = 0; // the one-shot trigger, from the moment it is scheduled
    NotificationUserInfo userInfo;
};

struct ScheduledNotification {
    LocalNotification notification;
    std::int64_t fireUtcTicks = 0;
};

struct ReceivedNotification {
    std::string identifier;
    NotificationUserInfo userInfo;
    bool launchedApp = false; // the user opened the app through it
};

// Reads and writes the pending list ("[{"identifier":..., "title", "body", "fireUtcTicks",
// "userInfo": {...}}]"). At most kMaxPendingNotifications entries are read; entries that are not
// complete are skipped. Pure functions, any thread.
inline constexpr std::size_t kMaxPendingNotifications = 64;
inline constexpr std::size_t kMaxNotificationsFileBytes = std::size_t(1) << 20;
Result<std::vector<ScheduledNotification>> parseScheduledNotifications(std::string_view json,
                                                                       std::string_view source = {});
std::string encodeScheduledNotifications(const std::vector<ScheduledNotification>& list);

class NotificationCenter {
public:
    static constexpr std::string_view kFileName = "notifications.json";
    // The answer of registerForRemoteNotifications here.
    static constexpr std::string_view kPushNotAvailable =
        "push notifications are not available on this platform";

    virtual ~NotificationCenter() = default;

    // The process-wide center (a NotificationCenter unless replaced; null restores a fresh one).
    static NotificationCenter& instance();
    static void setInstance(std::shared_ptr<NotificationCenter> center);

    // Answers at once with the current permission state.
    virtual void getSettings(const std::function<void(const NotificationSettings&)>& done);
    // The user's answer: the stand-in grants (or gives requestAnswer()).
    virtual void requestAuthorization(bool alert, bool sound, bool badge,
                                      const std::function<void(NotificationAuthorization)>& done);
    void setAuthorization(NotificationAuthorization status) { settings_.status = status; }
    void setRequestAnswer(NotificationAuthorization answer) { requestAnswer_ = answer; }

    // Keeps the reminder (replacing one of the same identifier) to fire intervalSeconds from now.
    // Fails for an empty identifier, an interval that is not positive and finite, or a file that
    // cannot be written.
    virtual Status schedule(const LocalNotification& notification);
    std::vector<ScheduledNotification> pending() const;
    // The next pending() reads the file again (tests that write it themselves).
    void forgetCachedList();

    // Push: the device token, or why there is none. Never logged by anyone.
    virtual bool isRegisteredForRemoteNotifications() const { return false; }
    virtual void registerForRemoteNotifications(const std::function<void(const Result<std::string>&)>& done);

    Event<const ReceivedNotification&>& received() { return received_; }
    // A notification arriving now (a push, or one the desktop hands over).
    void deliver(const ReceivedNotification& notification) { received_.invoke(notification); }
    // The notification that opened the app: received at the first check after it is set.
    void setLaunchNotification(ReceivedNotification notification);

    // Receives the launch notification, then fires the reminders due at `nowUtcTicks`.
    void poll(std::int64_t nowUtcTicks);

private:
    Status store(const std::vector<ScheduledNotification>& list) const;

    mutable std::vector<ScheduledNotification> cache_;
    mutable bool cacheValid_ = false;
    mutable std::uint64_t cacheGeneration_ = 0;
    NotificationSettings settings_;
    NotificationAuthorization requestAnswer_ = NotificationAuthorization::Authorized;
    std::vector<ReceivedNotification> launch_;
    Event<const ReceivedNotification&> received_;
};

} // namespace plat
