/*
 * Reminders live as a JSON list on disk with a copy in memory. schedule() takes the list from
 * pending(), changes it and writes it back through store(); poll() removes what is due the same
 * way and then calls the listeners. The memory copy is tied to the data folder's generation
 * number, so a change of folder leads to a new read. The permission state is separate and plays no
 * part in scheduling or firing.
 */
#include "platform/device/LocalNotifications.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace plat {
namespace {

// One tick is 100 ns, so an interval of 1.5 s becomes 15,000,000 ticks.
constexpr std::int64_t kNotificationTicksPerSecond = 10000000;

std::shared_ptr<NotificationCenter>& current() {
    static std::shared_ptr<NotificationCenter> c = std::make_shared<NotificationCenter>();
    return c;
}

std::filesystem::path filePath() {
    return dataFolder() / std::string(NotificationCenter::kFileName);
}

const char* yesNo(bool v) {
    return v ? "true" : "false";
}

} // namespace

std::string_view authorizationName(NotificationAuthorization status) {
    switch (status) {
    case NotificationAuthorization::NotDetermined:
        return "NotDetermined";
    case NotificationAuthorization::Denied:
        return "Denied";
    case NotificationAuthorization::Authorized:
        return "Authorized";
    }
    // Reached only for a value outside the enumerators, such as a cast integer.
    return "NotDetermined";
}

std::string NotificationSettings::text() const {
    return fmt::format("NotificationSettings status={} alert={} sound={} badge={}", authorizationName(status),
                       yesNo(alert), yesNo(sound), yesNo(badge));
}

Result<std::vector<ScheduledNotification>> parseScheduledNotifications(std::string_view json,
                                                                       std::string_view source) {
    // Checked before parsing, so an oversized text costs no parse; a text of exactly the limit is
    // still accepted.
    if (json.size() > kMaxNotificationsFileBytes)
        return fail(fmt::format("Notification list {} is too large", source), source, ErrorKind::BadFormat);
    // With exceptions turned off, malformed text gives a discarded value. That is not an array
    // either, so bad syntax and a wrong top-level type end in the same error.
    const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (!doc.is_array())
        return fail(fmt::format("Notification list {} is not a JSON list", source), source,
                    ErrorKind::BadFormat);
    std::vector<ScheduledNotification> out;
    for (const nlohmann::json& e : doc) {
        // Only accepted entries count toward the limit; a skipped one takes up no place.
        if (out.size() >= kMaxPendingNotifications) break;
        if (!e.is_object()) continue;
        const auto id = e.find("identifier");
        const auto when = e.find("fireUtcTicks");
        if (id == e.end() || !id->is_string() || id->get_ref<const std::string&>().empty()) continue;
        // A number written as 5.0 or in quotes is not an integer to the parser, so its entry is
        // skipped.
        if (when == e.end() || !when->is_number_integer()) continue;
        ScheduledNotification s;
        s.notification.identifier = id->get<std::string>();
        s.fireUtcTicks = when->get<std::int64_t>();
        // From here on the fields are optional: a missing or wrongly typed one keeps its default
        // and the entry still counts.
        if (auto t = e.find("title"); t != e.end() && t->is_string())
            s.notification.title = t->get<std::string>();
        if (auto b = e.find("body"); b != e.end() && b->is_string())
            s.notification.body = b->get<std::string>();
        if (auto u = e.find("userInfo"); u != e.end() && u->is_object())
            for (auto it = u->begin(); it != u->end(); ++it)
                if (it.value().is_string()) s.notification.userInfo[it.key()] = it.value().get<std::string>();
        out.push_back(std::move(s));
    }
    return out;
}

std::string encodeScheduledNotifications(const std::vector<ScheduledNotification>& list) {
    nlohmann::json doc = nlohmann::json::array();
    for (const ScheduledNotification& s : list) {
        nlohmann::json info = nlohmann::json::object();
        for (const auto& [k, v] : s.notification.userInfo)
            info[k] = v;
        // intervalSeconds is not written, since fireUtcTicks alone decides when to fire; in a list
        // read back from the file it is 0.
        doc.push_back({{"identifier", s.notification.identifier},
                       {"title", s.notification.title},
                       {"body", s.notification.body},
                       {"fireUtcTicks", s.fireUtcTicks},
                       {"userInfo", std::move(info)}});
    }
    return doc.dump(1);
}

NotificationCenter& NotificationCenter::instance() {
    return *current();
}

void NotificationCenter::setInstance(std::shared_ptr<NotificationCenter> center) {
    // The pointer is never left null, which is what lets instance() dereference it unchecked. A
    // reference taken from instance() earlier does not keep a replaced center alive.
    current() = center ? std::move(center) : std::make_shared<NotificationCenter>();
}

void NotificationCenter::getSettings(const std::function<void(const NotificationSettings&)>& done) {
    if (done) done(settings_);
}

void NotificationCenter::requestAuthorization(bool alert, bool sound, bool badge,
                                              const std::function<void(NotificationAuthorization)>& done) {
    // Each request replaces the flags of the one before: asking for sound and later for alert
    // alone leaves sound off. Any answer but Authorized clears all three.
    settings_.status = requestAnswer_;
    const bool granted = requestAnswer_ == NotificationAuthorization::Authorized;
    settings_.alert = granted && alert;
    settings_.sound = granted && sound;
    settings_.badge = granted && badge;
    if (done) done(settings_.status);
}

std::vector<ScheduledNotification> NotificationCenter::pending() const {
    // Read once per data folder; the frames' checks cost no I/O.
    if (cacheGeneration_ == dataFolderGeneration() && cacheValid_) return cache_;
    // The cache is marked valid before the read is tried. A missing, unreadable or malformed file
    // thus counts as an empty list, and neither the read nor its warning is repeated each frame,
    // until forgetCachedList() or a new folder generation.
    cache_.clear();
    cacheValid_ = true;
    cacheGeneration_ = dataFolderGeneration();
    const std::filesystem::path path = filePath();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return cache_;
    auto text = readTextFile(path, kMaxNotificationsFileBytes);
    if (!text) {
        logWarningF("Pending notifications not read: {}", text.error().message);
        return cache_;
    }
    auto list = parseScheduledNotifications(*text, path.string());
    if (!list) {
        logWarningF("Pending notifications dropped: {}", list.error().message);
        return cache_;
    }
    cache_ = std::move(list).value();
    return cache_;
}

Status NotificationCenter::store(const std::vector<ScheduledNotification>& list) const {
    std::error_code ec;
    std::filesystem::create_directories(dataFolder(), ec);
    Status st = writeFileAtomic(filePath(), encodeScheduledNotifications(list));
    // The cache follows the file only after a successful write, so a failed one does not make
    // pending() report a list that was not saved.
    if (st) {
        cache_ = list;
        cacheValid_ = true;
        cacheGeneration_ = dataFolderGeneration();
    }
    return st;
}

void NotificationCenter::forgetCachedList() {
    cacheValid_ = false;
}

Status NotificationCenter::schedule(const LocalNotification& notification) {
    if (notification.identifier.empty()) return fail("a notification needs an identifier");
    // NaN needs the finiteness test, because comparing it with 0 is false and would let it
    // through.
    if (!std::isfinite(notification.intervalSeconds) || notification.intervalSeconds <= 0)
        return fail(
            fmt::format("the time interval must be greater than 0 (was {})", notification.intervalSeconds));
    std::vector<ScheduledNotification> list = pending();
    // Removing the old entry before the limit is checked lets a full list of 64 still replace one
    // of its own reminders; a new identifier is refused there.
    std::erase_if(list, [&](const ScheduledNotification& s) {
        return s.notification.identifier == notification.identifier;
    });
    if (list.size() >= kMaxPendingNotifications) return fail("too many pending notifications");
    ScheduledNotification s;
    s.notification = notification;
    // At tick 1,000 an interval of 0.5 s gives 1,000 + 5,000,000 = 5,001,000. The moment is
    // absolute, so it stays valid across runs.
    s.fireUtcTicks =
        clock().utcNowTicks() +
        static_cast<std::int64_t>(std::llround(notification.intervalSeconds * kNotificationTicksPerSecond));
    list.push_back(std::move(s));
    return store(list);
}

void NotificationCenter::registerForRemoteNotifications(
    const std::function<void(const Result<std::string>&)>& done) {
    if (done) done(Result<std::string>(fail(std::string(kPushNotAvailable))));
}

void NotificationCenter::setLaunchNotification(ReceivedNotification notification) {
    // Set here whatever the caller passed; reminders fired by poll() carry false, and listeners
    // can tell the two apart.
    notification.launchedApp = true;
    launch_.push_back(std::move(notification));
}

void NotificationCenter::poll(std::int64_t nowUtcTicks) {
    if (!launch_.empty()) {
        // Moved out first, so a listener that sets another launch notification fills a fresh list
        // for the next poll instead of changing the one being walked.
        auto launched = std::move(launch_);
        launch_.clear();
        for (const ReceivedNotification& n : launched)
            received_.invoke(n);
    }
    // With no listener the due reminders stay stored and fire at a later poll.
    if (!received_.hasListeners()) return;
    std::vector<ScheduledNotification> list = pending();
    if (list.empty()) return;
    std::vector<ScheduledNotification> due, kept;
    // A reminder due exactly at nowUtcTicks fires. The list is a copy, so moving entries out of it
    // leaves the cache whole.
    for (ScheduledNotification& s : list)
        (s.fireUtcTicks <= nowUtcTicks ? due : kept).push_back(std::move(s));
    if (due.empty()) return;
    // Stored before the listeners run: one that calls schedule() then adds to the shortened list,
    // while a store afterwards would overwrite its new reminder.
    if (Status st = store(kept); !st)
        logWarningF("Pending notifications not updated: {}", st.error().message);
    for (const ScheduledNotification& s : due) {
        logInfoF("Notification \"{}\" fired: {}", s.notification.identifier, s.notification.title);
        received_.invoke(ReceivedNotification{s.notification.identifier, s.notification.userInfo, false});
    }
}

} // namespace plat
