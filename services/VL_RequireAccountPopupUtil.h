#pragma once
// Boxes that ask the user to log in before a feature that needs the account. Main thread only.
class KaltoMessageBox;

class VL_RequireAccountPopupUtil {
public:
    static constexpr const char* kSyncRequireLoginTerm = "Login/SyncRequireLogin";
    static constexpr const char* kLoginButtonTerm = "Login/LoginBtn";

    // "Ok" closes the box; the login button logs out and opens the login scene. Null when the box
    // could not be built (logged).
    static KaltoMessageBox* syncRequireLogin();
};
