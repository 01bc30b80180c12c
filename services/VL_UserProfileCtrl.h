#pragma once
// The profile view ("UserProfile"): the logged-in user's avatar, user name and full name, an edit
// form for the names and the avatar saved to the main host, and the deletion of the account.
// Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "platform/core/Handle.h"

#include <string>
#include <string_view>

namespace plat {
class SceneObject;
namespace ui {
class Text;
class InputField;
} // namespace ui
} // namespace plat
class VL_LazyLoadedImage;

class VL_UserProfileCtrl : public KaltoSingleton<VL_UserProfileCtrl> {
public:
    static constexpr std::string_view kTypeName = "VL_UserProfileCtrl";
    static constexpr const char* kViewName = "UserProfile";
    static constexpr int kTimeout = 25;
    static constexpr const char* kNoPictureText =
        "You have to add a profile picture to be able to update your profile";
    static constexpr const char* kConfirmDeleteText =
        "Are you sure you want to delete your account permanently ?";
    static constexpr const char* kDeletedText = "Your account has been deleted";

    // Scene-set.
    plat::Handle<VL_LazyLoadedImage> profileImage, profileImage2;
    plat::Handle<plat::ui::Text> username, firstandlastname;
    plat::Handle<plat::SceneObject> profileContentPanel, editProfilePanel;
    plat::Handle<plat::ui::InputField> firstnameInputField, LastnameInputField;

    void showProfileData();
    void displayProfileData();
    void editProfile();
    void SAVE();
    void hide();
    void PickProfilePick();
    void deleteAccount();

    // Each word: first letter upper case, the others lower case; a word all in capitals is kept.
    static std::string toTitleCase(std::string_view text);

protected:
    void start() override { showProfileData(); }
};
