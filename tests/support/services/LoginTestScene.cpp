/*
 * Registers the message templates and a login scene whose builder puts four services on one object
 * and a screen-space canvas with a title on another.
 */
#include "tests/support/services/LoginTestScene.h"

#include "app/SorvinLoadingMessageDisplay.h"
#include "app/scenes/LoadingMessageTemplates.h"
#include "engine/net/VL_HTTPRequestProcessor.h"
#include "engine/ui/KaltoMessageBox.h"
#include "engine/ui/KaltoMessageBoxManager.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "services/SorvinLoginRequests.h"

namespace vtest {

void registerLoginTestScene() {
    KaltoMessageBox::registerTemplates();
    registerLoadingMessageTemplates();
    // Makes repeated calls harmless for the scene: one already registered under this name is kept,
    // whoever registered it. The template registrations stand above this check, so they run on
    // each call, even when the scene is already there.
    if (plat::isSceneRegistered(SorvinLoginRequests::kLoginScene)) return;
    plat::registerScene(SorvinLoginRequests::kLoginScene, [](plat::Scene&) {
        plat::SceneObject* services = plat::SceneObject::create("Services");
        placeService<VL_HTTPRequestUtils::VL_HTTPRequestProcessor>(*services);
        placeService<SorvinLoadingMessageDisplay>(*services);
        placeService<KaltoMessageBoxManager>(*services);
        placeService<SorvinLoginRequests>(*services);
        plat::SceneObject* screen = plat::SceneObject::create("LoginScreen");
        screen->addComponent<plat::Canvas>()->setRenderMode(plat::RenderMode::ScreenSpaceOverlay);
        plat::SceneObject::create("Title", screen)->addComponent<plat::ui::Text>()->setText("Login");
    });
}

} // namespace vtest
