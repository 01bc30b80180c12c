/*
 * Writes each event to the log as one line and keeps it in a deque that drops its oldest entries,
 * which names() and count() then read. The process-wide service sits behind slot(), so analytics()
 * and setAnalytics() work on the same pointer.
 */
#include "platform/services/Analytics.h"

#include "platform/core/Log.h"

#include <algorithm>

namespace plat {

std::string AnalyticsEvent::text(std::string_view parameterName) const {
    // A non-text parameter of the right name does not end the search: a later text one with the
    // same name is still found.
    for (const AnalyticsParameter& p : parameters)
        if (p.name == parameterName)
            if (const auto* s = std::get_if<std::string>(&p.value)) return *s;
    return {};
}

void RecordingAnalytics::logEvent(AnalyticsEvent event) {
    std::string line = "analytics: " + event.name;
    for (const AnalyticsParameter& p : event.parameters) {
        line += ' ' + p.name + '=';
        if (const auto* n = std::get_if<std::int64_t>(&p.value))
            line += std::to_string(*n);
        else
            line += std::get<std::string>(p.value);
    }
    logInfo(line);
    events_.push_back(std::move(event));
    while (events_.size() > kMaxKept)
        events_.pop_front();
}

std::vector<std::string> RecordingAnalytics::names() const {
    std::vector<std::string> out;
    out.reserve(events_.size());
    for (const AnalyticsEvent& e : events_)
        out.push_back(e.name);
    return out;
}

std::size_t RecordingAnalytics::count(std::string_view name) const {
    return static_cast<std::size_t>(std::count_if(events_.begin(), events_.end(),
                                                  [&](const AnalyticsEvent& e) { return e.name == name; }));
}

namespace {
std::shared_ptr<Analytics>& slot() {
    static std::shared_ptr<Analytics> s = std::make_shared<RecordingAnalytics>();
    return s;
}
} // namespace

Analytics& analytics() {
    return *slot();
}

// References taken earlier from analytics() dangle once the replaced service has no other owner.
void setAnalytics(std::shared_ptr<Analytics> service) {
    slot() = service ? std::move(service) : std::make_shared<RecordingAnalytics>();
}

} // namespace plat
