/*
 * Turns an invite link into a join request sent with the account headers, behind a chain of
 * checks. joinGroup rewrites the link first, then tests the account, the profile names, the token
 * and the host in that order. The request leaves only from inside the token check's callback, and
 * its result reaches the user through a message box, not the caller.
 */
#include "services/VL_GroupService.h"

#include "app/VL_ExecuteNextFrameService.h"
#include "app/Vallora_AppViewManager.h"
#include "engine/net/VL_HTTPResponse.h"
#include "engine/net/VL_HttpRequestFactory.h"
#include "engine/ui/KaltoMessageBoxManager.h"
#include "platform/core/Log.h"
#include "services/SorvinLoginRequests.h"
#include "services/VL_RequireAccountPopupUtil.h"
#include "services/VL_UserProfileCtrl.h"
#include "services/ValloraUrls.h"

// The search resumes after the inserted "join", so text that was just replaced is not matched
// again: "invitevite" becomes "joinvite", whose "invite" at index 2 stays as it is.
std::string VL_GroupService::joinUrlOf(std::string url) {
    constexpr std::string_view from = "invite", to = "join";
    for (std::size_t p = url.find(from); p != std::string::npos; p = url.find(from, p + to.size()))
        url.replace(p, from.size(), to);
    return url;
}

void VL_GroupService::joinGroup(const std::string& group_invite_url) {
    const std::string joinUrl = joinUrlOf(group_invite_url);
    if (!SorvinLoginRequests::UserHasAnAccount()) {
        VL_RequireAccountPopupUtil::actionRequireAccount();
        return;
    }
    // Both names must be filled in; with either one empty, control falls through to the profile
    // prompt at the end.
    if (!SorvinLoginRequests::getUserFirstname().empty() && !SorvinLoginRequests::getUserLastname().empty()) {
        SorvinLoginRequests* login = SorvinLoginRequests::Instance();
        if (!login) return;
        // joinUrl is captured by value, so the callback does not depend on this call's locals or
        // on the service object.
        login->validateToken([joinUrl](const SorvinLoginRequests::Response& check) {
            if (check.StatusCode() == 401) VL_RequireAccountPopupUtil::joiningGroupsRequireLogin();
            // The replacement may have touched the host: the headers go only to the main host.
            if (!ValloraUrls::isMainHostUrl(joinUrl)) {
                plat::logError("Group join not sent, not the main host's address: " + joinUrl);
                KaltoMessageBoxManager::newOkMessageBoxNoAction(kJoinFailedText);
                return;
            }
            // The login headers are read here, after the token check. Only status 200 counts as
            // joined; another success code such as 204 shows the failure text.
            VL_HttpRequestFactory::sendGetRequest(
                joinUrl,
                [](const VL_HTTPRequestUtils::VL_HTTPResponse& r) {
                    KaltoMessageBoxManager::newOkMessageBoxNoAction(r.StatusCode() == 200 ? kJoinedText
                                                                                          : kJoinFailedText);
                },
                true, kJoinTimeout, SorvinLoginRequests::getLoginHeaders());
        });
        return;
    }
    KaltoMessageBoxManager* boxes = KaltoMessageBoxManager::Instance();
    if (!boxes) return;
    boxes->newMultipleButtonMessageBox(kCompleteProfileText, {KaltoMessageBoxManager::kOkButtonName}, {[] {
                                           if (auto* views = Vallora_AppViewManager::Instance())
                                               views->switch2View(kProfileView);
                                           // The form is opened a frame after the view switch, and
                                           // the profile controller is looked up then, not at the
                                           // click.
                                           if (auto* next = VL_ExecuteNextFrameService::Instance())
                                               next->executeNextFrame([] {
                                                   if (auto* profile = VL_UserProfileCtrl::Instance())
                                                       profile->editProfile();
                                               });
                                       }});
}
