/*
 * Builds the account part of the map scene: one object carrying the services, a separate canvas
 * for the in-app browser's toolbar, and a template from which the profile view is made. Widgets
 * come from the accountui helpers, and the builders store the ones a controller needs in that
 * controller's fields. Control runs the other way through the buttons, which find their controller
 * by its static instance at the moment of the click. The profile view is tied to the view manager
 * only by its template name.
 */
#include "app/scenes/AccountScreens.h"

#include "app/VL_LazyLoadedImage.h"
#include "app/Vallora_AppViewManager.h"
#include "app/scenes/AccountUi.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/VL_AccountComponents.h"
#include "services/VL_DeepLinkHandlerService.h"
#include "services/VL_GroupService.h"
#include "services/VL_InAppBrowser.h"
#include "services/VL_UserProfileCtrl.h"
#include "services/VL_WebglUrlSync.h"

namespace vallora {
namespace {

using namespace accountui;

// Makes a click handler from a member function. The instance is looked up at each click, so the
// handler keeps no pointer that could outlive the component, and a click while there is no
// instance does nothing.
template <typename T>
std::function<void()> call(void (T::*member)()) {
    return [member] {
        if (T* t = T::Instance()) (t->*member)();
    };
}

// Adds a 96 by 96 picture row and puts the loader on the same object, pointed at that image. The
// caller gets the loader, not the image, because the controller's fields hold loaders.
VL_LazyLoadedImage* avatar(Column& c, const char* name) {
    plat::ui::Image* img = picture(c, name, 96);
    img->sceneObject().addComponent<plat::ui::AspectRatioFitter>();
    auto* lazy = img->sceneObject().addComponent<VL_LazyLoadedImage>();
    lazy->image = img;
    return lazy;
}

// The profile view: the read-only profile and the edit form, one shown at a time.
void buildProfileView(plat::SceneObject& view) {
    plat::SceneObject* root = plat::SceneObject::create(VL_UserProfileCtrl::kViewName, &view);
    root->addComponent<plat::Canvas>()->setRenderMode(plat::RenderMode::ScreenSpaceOverlay);
    // The names and role shown here are refreshed from the server whenever the view opens.
    root->addComponent<VL_CheckUserToken>();
    auto* ctrl = placeService<VL_UserProfileCtrl>(*root);

    // Panels do not grow with their rows. The picture and five rows here end at 16 + 104 + 5 * 42
    // - 8 = 322, inside the height of 380; a second extra row would end at 406 and stick out.
    Column content = column(root, "ProfileContentPanel", 380, 380);
    ctrl->profileImage = avatar(content, "ProfileImage");
    ctrl->username = caption(content, "Username", "", 20);
    ctrl->firstandlastname = caption(content, "FirstAndLastName", "", 16);
    button(content, "EditBtn", "Edit profile", call(&VL_UserProfileCtrl::editProfile));
    button(content, "DeleteBtn", "Delete my account", call(&VL_UserProfileCtrl::deleteAccount));
    button(content, "CloseBtn", "Close", call(&VL_UserProfileCtrl::hide));
    ctrl->profileContentPanel = content.panel;

    Column edit = column(root, "EditProfilePanel", 380, 420);
    ctrl->profileImage2 = avatar(edit, "ProfileImage2");
    button(edit, "PickBtn", "Choose a picture", call(&VL_UserProfileCtrl::PickProfilePick));
    ctrl->firstnameInputField = input(edit, "FirstnameInputField", "First name");
    ctrl->LastnameInputField = input(edit, "LastnameInputField", "Last name");
    button(edit, "SaveBtn", "Save", call(&VL_UserProfileCtrl::SAVE));
    button(edit, "CancelBtn", "Cancel", call(&VL_UserProfileCtrl::showProfileData));
    ctrl->editProfilePanel = edit.panel;
    // Both panels are centred on the same spot, so one of them has to start hidden.
    edit.panel->setActive(false);
}

// The in-app browser: the web view covers the screen above a toolbar with the page's address.
void buildInAppBrowser(plat::SceneObject& services) {
    auto* browser = placeService<VL_InAppBrowser>(services);
    plat::SceneObject* canvasObj = plat::SceneObject::create(kInAppBrowserCanvas);
    auto* canvas = canvasObj->addComponent<plat::Canvas>();
    canvas->setRenderMode(plat::RenderMode::ScreenSpaceOverlay);
    // Over the map's own labels: the page covers the map down to the toolbar.
    canvas->setSortingOrder(20);
    plat::SceneObject* bar = plat::SceneObject::create("Toolbar", canvasObj);
    auto* back = bar->addComponent<plat::ui::Image>();
    back->setSprite(plat::Sprite::create(plat::SpriteTexture::solid(4, 4, 18, 22, 30, 240)));
    auto& rect = back->rectTransform();
    // Anchored along the bottom edge: the width follows the canvas, and the size delta adds
    // nothing to it but sets the height to 48.
    rect.setAnchors({0, 0}, {1, 0});
    rect.setPivot({0.5f, 0});
    rect.setSizeDelta({0, 48});
    auto* url = plat::SceneObject::create("UrlText", bar)->addComponent<plat::ui::Text>();
    url->setFontSize(14);
    url->setColor({1, 1, 1, 1});
    url->setAlignment(plat::ui::TextAnchor::MiddleLeft);
    url->setRaycastTarget(false);
    auto& ur = url->rectTransform();
    ur.setAnchors({0, 0}, {1, 1});
    // Leaves room for the two buttons on the right. With a centred pivot and a bar 1000 wide, the
    // text is 660 wide around x = 340, so it runs from 10 to 670, and the first button starts at
    // 684.
    ur.setSizeDelta({-340, 0});
    ur.setAnchoredPosition({-160, 0});
    auto addButton = [bar](const char* name, const char* caption_, float x, std::function<void()> action) {
        // A throwaway column that only names the bar as parent. The row position that the helper
        // works out from it is replaced below by one measured from the bar's right edge.
        Column c{bar, 120, 0};
        plat::ui::Text* t = button(c, name, caption_, std::move(action));
        // The helper returns the button's label, so the button itself is the label's parent.
        auto& r = *t->sceneObject().parent()->getComponent<plat::RectTransform>();
        r.setAnchors({1, 0.5f}, {1, 0.5f});
        r.setPivot({1, 0.5f});
        r.setSize({150, 34});
        r.setAnchoredPosition({x, 0});
    };
    addButton("OpenInBrowserBtn", "Open in browser", -166, call(&VL_InAppBrowser::copylink));
    addButton("CloseBtn", "Close", -8, call(&VL_InAppBrowser::hide));
    // Only the bar is switched off; the canvas object stays active.
    bar->setActive(false);
    browser->toolbarTransform = &rect;
    browser->urlText = url;
    browser->canvas = canvas;
}

} // namespace

// Each call appends one more view entry and creates the services anew, so it belongs once in the
// building of a scene.
void buildAccountScreens(Vallora_AppViewManager& views) {
    plat::SceneObject* services = plat::SceneObject::create("AccountServices");
    placeService<VL_DeepLinkHandlerService>(*services);
    placeService<VL_GroupService>(*services);
    placeService<VL_WebglUrlSync>(*services);
    buildInAppBrowser(*services);

    // Templates are registered by name; the check keeps a second build of the scene from
    // registering this one again.
    if (!plat::isTemplateRegistered(VL_UserProfileCtrl::kViewName))
        plat::registerTemplate(VL_UserProfileCtrl::kViewName, buildProfileView);
    VL_AppView profile;
    profile.viewTemplate = VL_UserProfileCtrl::kViewName;
    views.AppViews.push_back(std::move(profile));
}

} // namespace vallora
