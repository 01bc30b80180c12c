/*
 * Turns a live page address into an event id and a type by their position among its
 * slash-separated parts, and remembers the last address so that repeating it does not parse or
 * store it again.
 */
#include "live/VL_LivetrackingEventsCtrl.h"

#include "platform/storage/Preferences.h"
#include "services/VL_AnalyticsWrapper.h"

#include <charconv>
#include <vector>

namespace {

// Empty parts are kept: "a//b" gives "a", "" and "b". The views point into the caller's string,
// which must outlive them.
std::vector<std::string_view> splitSlash(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t p = s.find('/', start);
        out.push_back(s.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
        if (p == std::string_view::npos) break;
        start = p + 1;
    }
    return out;
}

} // namespace

void VL_LivetrackingEventsCtrl::Init(const std::string& eventOrGroupLiveUrl) {
    calls.push_back("Init(" + eventOrGroupLiveUrl + ")");
    VL_AnalyticsWrapper::LogEvent("open_contest_livetracking");
    if (eventOrGroupLiveUrl == openedUrl) return;
    plat::Preferences::setString(kOpenedKey, eventOrGroupLiveUrl);
    const auto parts = splitSlash(eventOrGroupLiveUrl);
    eventId = 0;
    urlType.clear();
    if (parts.size() >= 3) {
        // Counting from the end makes the length of the prefix irrelevant: "x/contest/42/name"
        // gives id 42 and type "contest".
        const std::string_view id = parts[parts.size() - 2];
        std::int64_t v = 0;
        // An id that is not a number leaves 0: the panel shows nothing rather than another event.
        if (auto [p, ec] = std::from_chars(id.data(), id.data() + id.size(), v);
            ec == std::errc{} && p == id.data() + id.size())
            eventId = v;
        urlType = std::string(parts[parts.size() - 3]);
    }
    menuShown = true;
    openedUrl = eventOrGroupLiveUrl;
}

void VL_LivetrackingEventsCtrl::CloseMenu() {
    calls.push_back("CloseMenu()");
    menuShown = false;
}
