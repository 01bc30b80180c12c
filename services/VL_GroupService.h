#pragma once
// Joins the user to a group from an invite link of the main host: every "invite" of the link becomes
// "join", and the join URL is fetched with the account headers once the token was checked. A user
// without an account is asked to log in; a user whose first or last name is missing is sent to the
// profile form first and nothing is sent. Main thread only.
#include "engine/core/KaltoSingleton.h"

#include <string>
#include <string_view>

class VL_GroupService : public KaltoSingleton<VL_GroupService> {
public:
    static constexpr std::string_view kTypeName = "VL_GroupService";
    static constexpr int kJoinTimeout = 25;
    static constexpr const char* kJoinedText = "You have been added to the group";
    static constexpr const char* kJoinFailedText = "Failed to add you to the group, please try again";
    static constexpr const char* kCompleteProfileText =
        "You need to complete your profile before joining a group";
    static constexpr const char* kProfileView = "UserProfile";

    void joinGroup(const std::string& group_invite_url);

    static std::string joinUrlOf(std::string inviteUrl);
};
