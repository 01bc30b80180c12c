/*
 * Runs the browser side of connecting a watch and filters the link that comes back. The first flow
 * takes a state from the shared guard, puts it in the address and checks the returning link
 * against that same guard; the second just opens a page of the main host. start must have run for
 * the router to pass returning links through this check.
 */
#include "services/VL_OauthManager.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/device/SystemBrowser.h"
#include "platform/net/HostSettings.h"
#include "platform/text/AsciiText.h"
#include "services/VL_DeepLinkHandlerService.h"
#include "services/ValloraUrls.h"

namespace {

void openInBrowser(const std::string& url, const char* what) {
    if (plat::Status s = plat::SystemBrowser::openURL(url); !s)
        plat::logError(std::string(what) + " authorisation page not opened: " + s.error().message);
}

} // namespace

// One guard for the whole process, made on first use and independent of the manager's lifetime.
// Starting and accepting must share it, or a returning state could not be matched with the one
// issued.
oauth::ReturnGuard& VL_OauthManager::returnGuard() {
    static oauth::ReturnGuard guard;
    return guard;
}

std::string VL_OauthManager::clientID() {
    return plat::HostSettings::shared().value(plat::SettingKey::WatchClientId);
}

// The redirect built here must keep agreeing with acceptSuuntoReturn, which compares scheme, main
// host and kSuuntoReturnPath.
std::string VL_OauthManager::suuntoAuthorizeUrl(std::string_view state) {
    // The redirect address goes as it stands, not percent-encoded: the peer expects it so.
    return plat::HostSettings::shared().baseUrl(plat::HostRole::WatchOAuth) +
           "/oauth/authorize?response_type=code&client_id=" + clientID() + "&redirect_uri=vallora://" +
           plat::HostSettings::shared().host(plat::HostRole::Main).authority +
           std::string(kSuuntoReturnPath) + "&state=" + std::string(state);
}

std::string VL_OauthManager::garminAuthorizeUrl() {
    return ValloraUrls::mainHost() + "/oauthgarmin";
}

void VL_OauthManager::startSuuntoOauth() {
    openInBrowser(suuntoAuthorizeUrl(returnGuard().begin()), "Watch");
}

void VL_OauthManager::startGarminOauth() {
    openInBrowser(garminAuthorizeUrl(), "Watch");
}

bool VL_OauthManager::acceptSuuntoReturn(std::string_view link) {
    const auto parts = oauth::splitLink(link);
    const std::string& main = plat::HostSettings::shared().host(plat::HostRole::Main).authority;
    const bool schemeOk = parts && (plat::equalsIgnoreCase(parts->scheme, "vallora") ||
                                    plat::equalsIgnoreCase(parts->scheme, "https") ||
                                    plat::equalsIgnoreCase(parts->scheme, "http"));
    // An empty main host is refused explicitly, since it would otherwise equal a link's empty
    // authority. Scheme and host ignore case, but the path must match exactly: "/oauth/suunto/" is
    // refused.
    if (!schemeOk || main.empty() || !plat::equalsIgnoreCase(parts->authority, main) ||
        parts->path != kSuuntoReturnPath) {
        plat::logError("Watch return link refused: not the main host's return address");
        return false;
    }
    std::string why;
    // The guard comes last, so a link for another address never reaches it or affects its record.
    if (!returnGuard().accept(parts->query, &why)) {
        plat::logError("Watch return link refused: " + why);
        return false;
    }
    return true;
}

void VL_OauthManager::start() {
    VL_DeepLinkHandlerService::setWatchLinkHandler([](const std::string& url) {
        if (acceptSuuntoReturn(url)) VL_DeepLinkHandlerService::sendWatchCode(url);
    });
}

void VL_OauthManager::onDestroy() {
    VL_DeepLinkHandlerService::setWatchLinkHandler(nullptr);
}

// Both button actions do nothing when no manager exists.
void VL_WatchesTrackListCtrl::startSuuntoOauth() {
    if (auto* m = VL_OauthManager::Instance()) m->startSuuntoOauth();
}

void VL_WatchesTrackListCtrl::startGarminOauth() {
    if (auto* m = VL_OauthManager::Instance()) m->startGarminOauth();
}

void VL_WatchesTrackListCtrl::onEnable() {
    if (connectDeviceUI) connectDeviceUI->setActive(true);
}
