/*
 * Turns an activated link into one action of the app. start subscribes to the link event; each
 * activation passes through ParseAndExecute to handleUrl, which tries substring tests in a fixed
 * order and acts on the first that matches. The order is therefore part of the behaviour, and a
 * new rule must be placed with the earlier ones in mind. Some rules also require a main host link
 * and otherwise log and drop it. The fitness and watch returns can be taken over by handlers kept
 * outside the component, so these may be set before an instance exists.
 */
#include "services/VL_DeepLinkHandlerService.h"

#include "app/VL_ExecuteNextFrameService.h"
#include "app/VL_LogService.h"
#include "app/Vallora_AppViewManager.h"
#include "app/records/VL_DefaultPersistanceHandler.h"
#include "engine/net/VL_HTTPResponse.h"
#include "engine/net/VL_HttpRequestFactory.h"
#include "engine/ui/KaltoMessageBoxManager.h"
#include "live/PG_ParagliderGameStartService.h"
#include "live/VL_ContestLivetrackingService.h"
#include "live/VL_LiveTrackingService.h"
#include "live/VL_LivetrackingEventsCtrl.h"
#include "offline/SorvinDownloadedMapsCtrl.h"
#include "platform/core/Log.h"
#include "platform/storage/Preferences.h"
#include "platform/text/UrlText.h"
#include "services/SorvinLoginRequests.h"
#include "services/VL_GroupService.h"
#include "services/VL_InAppBrowser.h"
#include "services/ValloraUrls.h"
#include "tracks/VL_AnimatedTrackDebug.h"
#include "tracks/VL_OpenOtherUserTracksService.h"
#include "tracks/VL_RouteComputationCtrl.h"
#include "tracks/VL_TopoDetails.h"

#include <algorithm>

namespace {

using VL_HTTPRequestUtils::VL_HTTPResponse;

// A static inside the function is built on the first call, so setting a handler works whatever the
// order of static initialisation. While it is empty, rule 3 only logs an error.
VL_DeepLinkHandlerService::LinkHandler& fitnessHandler() {
    static VL_DeepLinkHandlerService::LinkHandler handler;
    return handler;
}

// While this is empty, rule 13 falls back to sendWatchCode.
VL_DeepLinkHandlerService::LinkHandler& watchHandler() {
    static VL_DeepLinkHandlerService::LinkHandler handler;
    return handler;
}

bool contains(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty: an empty text is found at every position and the loop
// would not end.
void replaceAll(std::string& s, std::string_view from, std::string_view to) {
    for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
        s.replace(p, from.size(), to);
}

void showView(const std::string& name) {
    if (auto* views = Vallora_AppViewManager::Instance()) views->switch2View(name);
}

// Returns void so that a rule can log and leave in one statement, "return dropped(...)".
void dropped(std::string_view rule, const std::string& url) {
    plat::logErrorF("Link dropped, {} acts only on the main host: {}", rule,
                    VL_DeepLinkHandlerService::loggableLink(url));
}

} // namespace

// One handler is held at a time: a later call replaces the earlier one, and an empty handler
// brings back the fallback.
void VL_DeepLinkHandlerService::setFitnessLinkHandler(LinkHandler handler) {
    fitnessHandler() = std::move(handler);
}

void VL_DeepLinkHandlerService::setWatchLinkHandler(LinkHandler handler) {
    watchHandler() = std::move(handler);
}

void VL_DeepLinkHandlerService::start() {
    // The listener captures a handle and not `this`, and tests it on each activation, so a link
    // that arrives when the component is gone is ignored.
    plat::Handle<VL_DeepLinkHandlerService> self(this);
    listener_ = plat::LinkActivationEvent::shared().add([self](const plat::LinkActivation& a) {
        if (auto* s = self.get()) s->Instance_LinkActivated(a);
    });
}

void VL_DeepLinkHandlerService::onDestroy() {
    // 0 means not subscribed: a component destroyed before start ran has nothing to remove.
    if (listener_ != 0) plat::LinkActivationEvent::shared().remove(listener_);
    listener_ = 0;
}

void VL_DeepLinkHandlerService::Instance_LinkActivated(const plat::LinkActivation& activation) {
    ParseAndExecute(activation);
}

void VL_DeepLinkHandlerService::ParseAndExecute(const plat::LinkActivation& activation) {
    // Stored before the link is examined, so it is set even when the link is dropped or matches no
    // rule.
    plat::Preferences::setInt(kFirstUseKey, 0);
    plat::logInfo("Link received: " + loggableLink(activation.url));
    handleUrl(activation.url);
}

bool VL_DeepLinkHandlerService::isMainHostLink(std::string_view url) {
    const std::string host = ValloraUrls::mainHost();
    // The length test must come before the index. The slash requirement makes the host end there:
    // the bare host, or the host followed directly by "?", does not count as a main host link.
    return ValloraUrls::isMainHostUrl(url) && url.size() > host.size() && url[host.size()] == '/';
}

// A key is protected when it equals a listed key or starts with a listed prefix; the comparison is
// case-sensitive. Rule 14 relies on this to keep links from overwriting those preferences.
bool VL_DeepLinkHandlerService::isProtectedKey(std::string_view key) {
    if (std::find(kProtectedKeys.begin(), kProtectedKeys.end(), key) != kProtectedKeys.end()) return true;
    return std::any_of(kProtectedPrefixes.begin(), kProtectedPrefixes.end(),
                       [key](std::string_view p) { return key.starts_with(p); });
}

std::optional<std::string> VL_DeepLinkHandlerService::queryValue(std::string_view url,
                                                                 std::string_view name) {
    const std::size_t q = url.find('?');
    if (q == std::string_view::npos) return std::nullopt;
    std::string_view query = url.substr(q + 1);
    // The fragment is cut off before the lookup: in "page?a=1#b=2" only "a" can be found.
    if (const std::size_t hash = query.find('#'); hash != std::string_view::npos)
        query = query.substr(0, hash);
    return plat::queryParameter(query, name);
}

// A query stays attached: "maps/12?x=1" gives "12?x=1". Without a slash the whole text is
// returned, and after a trailing slash the result is empty.
std::string VL_DeepLinkHandlerService::lastSegment(std::string_view url) {
    const std::size_t p = url.rfind('/');
    return std::string(p == std::string_view::npos ? url : url.substr(p + 1));
}

std::string VL_DeepLinkHandlerService::loggableLink(std::string_view url) {
    std::string out(url);
    // One-time codes of the authorisation returns: "code=" and "state=" after "?", "&" or "#".
    for (std::string_view name : {std::string_view("code="), std::string_view("state=")}) {
        // Continues one character further on, not at the same place, since the name itself stays
        // in the text after masking and would be found forever.
        for (std::size_t p = out.find(name); p != std::string::npos; p = out.find(name, p + 1)) {
            // The name must follow a separator to count as a parameter: "?code=abc" is masked,
            // "?barcode=abc" is left readable.
            if (p == 0 || (out[p - 1] != '?' && out[p - 1] != '&' && out[p - 1] != '#' && out[p - 1] != ';'))
                continue;
            const std::size_t start = p + name.size();
            // The value runs to the next "&" or "#", or to the end of the text:
            // "?code=abc&state=xy" becomes "?code=***&state=***".
            std::size_t end = out.find_first_of("&#", start);
            if (end == std::string::npos) end = out.size();
            out.replace(start, end - start, "***");
        }
    }
    return out;
}

void VL_DeepLinkHandlerService::handleUrl(const std::string& link) {
    plat::logInfo("handleUrl: " + loggableLink(link));
    // A working copy: the scheme is rewritten here and rule 12 may append to it.
    std::string url = link;
    replaceAll(url, "vallora://", "https://");
    // Tested after the scheme is rewritten, so a link in the app's own scheme is judged by the
    // same rule as its https form.
    const bool mainHost = isMainHostLink(url);

    // 1. a user's live page
    if (contains(url, "/live") && !contains(url, "/groups") && !contains(url, "/events") &&
        !contains(url, "/contests")) {
        // Group, event and contest links are kept out by the test above: "/groups/5/live" falls
        // through to rule 6.
        if (auto* live = VL_LiveTrackingService::Instance()) live->DisplayLiveTrackingForUrl(url, true, true);
        return;
    }
    // 2. another user's track or route
    if (contains(url, "/routes") || contains(url, "/tracks")) {
        if (!mainHost) return dropped("a shared track", url);
        if (auto* tracks = VL_OpenOtherUserTracksService::Instance()) tracks->openTrack(url, false);
        return;
    }
    // 3. the fitness service's authorisation return
    if (contains(url, "/stravaredirect") || contains(url, "/stravaoauth")) {
        if (!mainHost) return dropped("the fitness link", url);
        if (fitnessHandler())
            fitnessHandler()(url);
        else
            plat::logError("Fitness link return not handled: " + loggableLink(url));
        return;
    }
    // 4. a shared route, opened once the link's frame is over
    if (contains(url, "/shareroute")) {
        const std::string cameraView = queryValue(url, "cameraview").value_or("");
        const std::string waypoints = queryValue(url, "waypoints").value_or("");
        // The lambda holds copies of both values because `url` is gone by the time it runs. The
        // route service is looked up only then, so it may still be missing when the link arrives.
        if (auto* next = VL_ExecuteNextFrameService::Instance())
            next->executeNextFrame([cameraView, waypoints] {
                if (auto* route = VL_RouteComputationCtrl::Instance())
                    route->openRouteFromLink(cameraView, waypoints);
            });
        return;
    }
    // 5. a route guide
    if (contains(url, "/topo")) {
        if (auto* topo = VL_TopoDetails::Instance()) topo->displayDetails(url, lastSegment(url));
        return;
    }
    // 6. the live view of a group, event or contest
    if ((contains(url, "/groups") || contains(url, "/events") || contains(url, "/contests")) &&
        contains(url, "/live")) {
        plat::logInfo("init 0");
        if (auto* events = VL_LivetrackingEventsCtrl::Instance()) events->Init(url);
        return;
    }
    // 7. a group invitation
    if (contains(url, "/groups") && contains(url, "/invite")) {
        if (!mainHost) return dropped("a group invitation", url);
        if (auto* groups = VL_GroupService::Instance()) groups->joinGroup(url);
        return;
    }
    // 8. a contest invitation
    if (contains(url, "/contests") && contains(url, "/invite")) {
        if (auto* contest = VL_ContestLivetrackingService::Instance()) contest->handleInvite(url);
        return;
    }
    // 9. the paragliding simulator
    if (contains(url, "/CRNGame")) {
        if (auto* game = PG_ParagliderGameStartService::Instance()) game->StartGame();
        return;
    }
    // 10. a custom offline map; its id later names a folder under "downloaded/"
    if (contains(url, "/custommapdownload")) {
        const std::string id = lastSegment(url);
        // Checked before the view changes, so a refused link leaves the current view in place. An
        // id with a query attached is tested as it stands, query included.
        if (!records::checkRecordIdentifier(id)) {
            plat::logError("Link dropped, not a map identifier: " + loggableLink(url));
            return;
        }
        showView("DownloadedMapsView");
        if (auto* maps = SorvinDownloadedMapsCtrl::Instance()) maps->UpdateList(id);
        return;
    }
    // 11. the watch service's return page
    if (contains(url, "/close-oauth")) {
        KaltoMessageBoxManager::newOkMessageBoxNoAction(kWatchConnectedCloseText);
        showView("");
        return;
    }
    // 12. a shared replay
    if (contains(url, "/replays/")) {
        showView("ReplayView");
        // "/replays/12" becomes "/replays/12.json"; a link that already holds ".json" anywhere is
        // left alone.
        if (!contains(url, ".json")) url += ".json";
        if (auto* replay = VL_AnimatedTrackDebug::Instance()) replay->startNewReplay(url, nullptr);
        return;
    }
    // 13. the watch service's authorisation code, handed to the main host with the account
    if (contains(url, "/oauth/")) {
        if (!mainHost) return dropped("the watch link", url);
        if (watchHandler())
            watchHandler()(url);
        else
            sendWatchCode(url);
        return;
    }
    // 14. a preference set by a link
    if (contains(url, "/addpref/")) {
        // The last two path segments are key and value: "/addpref/color/red" stores "red" under
        // "color". The value is kept as text without decoding, and a link ending in a slash after
        // the key stores an empty value.
        const std::size_t last = url.rfind('/');
        const std::size_t before = url.rfind('/', last - 1);
        const std::string key = url.substr(before + 1, last - before - 1);
        const std::string value = url.substr(last + 1);
        // Leaves without a log line, unlike the rules that report a dropped link.
        if (isProtectedKey(key)) return;
        plat::Preferences::setString(key, value);
        return;
    }
    // 15. any other page of the main host
    if (contains(url, ValloraUrls::mainHost() + "/")) {
        // This is the last rule: a link that fails its test too has no effect beyond the log lines
        // and the first-use preference.
        if (auto* browser = VL_InAppBrowser::Instance()) browser->load(url);
        return;
    }
}

// Sends the whole link, code included, as a GET request and reports the outcome in a message box.
// The callback captures nothing, so it does not need this component to be alive when the answer
// comes. headersFor adds the account headers only for a main host URL, a second check after the
// one in rule 13.
void VL_DeepLinkHandlerService::sendWatchCode(const std::string& url) {
    VL_HttpRequestFactory::sendGetRequest(
        url,
        [](const VL_HTTPResponse& r) {
            if (r.IsSuccess()) {
                KaltoMessageBoxManager::newOkMessageBoxNoAction(kWatchConnectedText);
                showView("");
                return;
            }
            // The answer's text goes to the log service while the user sees only the fixed error
            // message; the current view is kept.
            if (auto* log = VL_LogService::Instance()) log->logString(r.DataAsText());
            KaltoMessageBoxManager::newOkMessageBoxNoAction(kWatchErrorText);
        },
        true, kOauthTimeout, SorvinLoginRequests::headersFor(url));
}
