/*
 * Builds a one-slide welcome screen in code and wires its button to the end of the first use. The
 * build callback creates the canvas, the component and the slide with its translated texts; a
 * press then reaches UnloadScene, which stores the preference, shows the spinner and asks for the
 * globe scene. Registering the scene also registers the loading templates, so the spinner has
 * something to be built from.
 */
#include "app/scenes/FirstUseTutorialScene.h"

#include "app/SorvinAsyncSceneLoaderUtil.h"
#include "app/SorvinLoadingMessageDisplay.h"
#include "app/VL_LaunchViewCtrl.h"
#include "app/scenes/LoadingMessageTemplates.h"
#include "app/scenes/UiBuild.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/i18n/LocalizationManager.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace vallora {
namespace {

// The tutorial's end: the first use is over, the spinner covers the wait and the globe replaces
// the tutorial.
class FirstUseTutorialPlaceholder : public plat::Component {
public:
    void UnloadScene() {
        // Stored before anything else, so the first use counts as over even if the display or the
        // loader is missing and its step is skipped.
        plat::Preferences::setInt(kFirstUsePref, 0);
        if (SorvinLoadingMessageDisplay* display = SorvinLoadingMessageDisplay::Instance())
            display->displayLoadingMessage(SorvinLoadingMessageDisplay::kSpinnerFullScreen, "");
        if (SorvinAsyncSceneLoaderUtil* loader = SorvinAsyncSceneLoaderUtil::Instance())
            loader->loadSceneAsync(kMapSceneName, {}, plat::LoadSceneMode::Single);
    }
};

void build(plat::Scene&) {
    // Translations are read once, while the scene is built; the slide keeps these strings
    // afterwards.
    const plat::LocalizationManager& texts = plat::LocalizationManager::instance();
    plat::SceneObject* root = plat::SceneObject::create("TutorialCanvas");
    uib::overlayCanvas(*root, 10);
    auto* ctrl = root->addComponent<FirstUseTutorialPlaceholder>();
    plat::RectTransform* screens = uib::fill("ScreenContainer", root);
    plat::RectTransform* slide = uib::fill("Slide0", &screens->sceneObject());
    slide->sceneObject().addComponent<plat::ui::Image>()->setColor({0.07f, 0.11f, 0.18f, 1});
    uib::text("Title", &slide->sceneObject(), {0.5f, 0.5f}, {640, 60}, {0, 70},
              texts.getTranslation("Tutorial/welcomeTitle"), 30);
    uib::text("Body", &slide->sceneObject(), {0.5f, 0.5f}, {640, 60}, {0, 10},
              texts.getTranslation("Tutorial/welcomeBody"), 17);
    // The button holds a handle rather than the raw pointer: once the component is gone, get()
    // gives null and a press does nothing.
    plat::Handle<FirstUseTutorialPlaceholder> self(ctrl);
    uib::button(kTutorialEndButton, &slide->sceneObject(), {0.5f, 0.5f}, {220, 54}, {0, -70},
                texts.getTranslation("Tutorial/start"), [self] {
                    if (FirstUseTutorialPlaceholder* c = self.get()) c->UnloadScene();
                });
}

} // namespace

void registerFirstUseTutorialScene() {
    registerLoadingMessageTemplates();
    plat::registerScene(kFirstUseTutorialSceneName, build);
}

} // namespace vallora
