#pragma once
// The three prompts that tell the user an account is needed. Each is a two-button box; the second
// button logs out (the stored account, if any, is cleared) and opens the login scene on its first
// step. Main thread only.
class VL_RequireAccountPopupUtil {
public:
    static constexpr const char* kRequireLoginTerm = "Login/requireLogin";
    static constexpr const char* kSyncRequireLoginTerm = "Login/SyncRequireLogin";
    static constexpr const char* kLoginButtonTerm = "Login/LoginBtn";
    static constexpr const char* kCancelTerm = "Cancel";
    static constexpr const char* kJoinGroupText = "You need to be logged in to join a group";

    static void actionRequireAccount();
    static void syncRequireLogin();
    static void joiningGroupsRequireLogin();
};
