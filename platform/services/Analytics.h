#pragma once
// Usage events of the app. The app logs through the process-wide service; the stand-in in place of a
// phone's analytics package writes each event to the platform log and keeps the latest ones in
// memory, where tests read them. Events never carry secrets: callers pass names and plain values.
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace plat {

struct AnalyticsParameter {
    std::string name;
    std::variant<std::int64_t, std::string> value;
};

struct AnalyticsEvent {
    std::string name;
    std::vector<AnalyticsParameter> parameters;

    // The text parameter `parameterName`, or "" when absent or not text.
    std::string text(std::string_view parameterName) const;
};

class Analytics {
public:
    // The service's own names for a login and a sign-up.
    static constexpr std::string_view kEventLogin = "login";
    static constexpr std::string_view kEventSignUp = "sign_up";

    virtual ~Analytics() = default;
    virtual void logEvent(AnalyticsEvent event) = 0;
};

// Logs "analytics: <name> <param>=<value> ..." and keeps the last kMaxKept events.
class RecordingAnalytics final : public Analytics {
public:
    static constexpr std::size_t kMaxKept = 1000;

    void logEvent(AnalyticsEvent event) override;
    const std::deque<AnalyticsEvent>& events() const { return events_; }
    // Names of the kept events, oldest first.
    std::vector<std::string> names() const;
    std::size_t count(std::string_view name) const;
    void clear() { events_.clear(); }

private:
    std::deque<AnalyticsEvent> events_;
};

// The process-wide service (a RecordingAnalytics unless replaced).
Analytics& analytics();
// Replaces it; null restores a fresh RecordingAnalytics.
void setAnalytics(std::shared_ptr<Analytics> service);

} // namespace plat
