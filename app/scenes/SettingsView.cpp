/*
 * Builds the settings screen in code and wires its buttons to a SorvinAppParamsCtrl placed on the
 * view itself. Presses go through handles, so a button does nothing once its component is gone.
 * Fixed captions are translated while the view is built; labels whose text varies start empty and
 * are handed to the component that fills them. The services come separately from
 * buildSettingsServices, which should run before the view is built, because the view looks for
 * VL_CanvasForceSize and gives it this canvas.
 */
#include "app/scenes/SettingsView.h"

#include "app/SorvinAppParamsCtrl.h"
#include "app/VL_CanvasForceSize.h"
#include "app/VL_CustomSettingsInput.h"
#include "app/VL_switchLanguage.h"
#include "app/scenes/UiBuild.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/i18n/LocalizationManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <functional>

namespace vallora {
namespace {

// Same text as kSettingsView in MapMenus.h; the two have to stay equal for that name to lead to
// this template.
constexpr const char* kView = "AppParams";
constexpr float kRow = 44;

void buildSettings(plat::SceneObject& root) {
    const plat::LocalizationManager& texts = plat::LocalizationManager::instance();
    plat::SceneObject* view = plat::SceneObject::create("AppParamsView", &root);
    plat::Canvas* canvas = uib::overlayCanvas(*view, 90); // over the side menu
    plat::RectTransform* bg = uib::fill("Background", view);
    bg->sceneObject().addComponent<plat::ui::Image>()->setColor({0.08f, 0.09f, 0.11f, 0.97f});
    plat::SceneObject* area = &bg->sceneObject();
    auto* ctrl = view->addComponent<SorvinAppParamsCtrl>();
    plat::Handle<SorvinAppParamsCtrl> h(ctrl);
    // Turns a controller method into a click callback. Handle and method pointer are captured by
    // value, since the callback outlives this function.
    auto on = [h](void (SorvinAppParamsCtrl::*f)()) {
        return [h, f] {
            if (SorvinAppParamsCtrl* c = h.get()) (c->*f)();
        };
    };

    uib::text("Title", area, {0.5f, 1}, {400, 40}, {0, -12}, texts.getTranslation("AppParams/title"), 24);
    uib::button("CloseBtn", area, {1, 1}, {120, 36}, {-12, -12}, texts.getTranslation("Menu/close"),
                on(&SorvinAppParamsCtrl::unloadScene));

    float y = -70;
    // Adds a button at y and then moves y down one row, so the order of the calls is the order on
    // screen. The caption label is returned for callers that hand it to the controller.
    auto row = [&](const char* name, const std::string& caption, std::function<void()> action) {
        plat::ui::Button* b =
            uib::button(name, area, {0.5f, 1}, {360, 38}, {0, y}, caption, std::move(action));
        y -= kRow;
        return b->sceneObject().getComponentInChildren<plat::ui::Text>();
    };
    ctrl->toggleUnitSystemBtnTxt = row("UnitSystemBtn", "", on(&SorvinAppParamsCtrl::toggleUnitSystem));
    plat::ui::Text* langCaption = row("LanguageBtn", "", on(&SorvinAppParamsCtrl::switchLanguage));
    ctrl->currentLanguage = langCaption;
    row("BatteryBtn", texts.getTranslation("AppParams/openbatterysettings"),
        on(&SorvinAppParamsCtrl::OpenBatteryParams));
    row("TutorialBtn", texts.getTranslation("AppParams/tutorial"), on(&SorvinAppParamsCtrl::DisplayTutorial));
    row("TermsBtn", texts.getTranslation("AppParams/terms"), on(&SorvinAppParamsCtrl::openTerms));
    row("PrivacyBtn", texts.getTranslation("AppParams/privacy"), on(&SorvinAppParamsCtrl::openPrivacy));
    row("EmptyCacheBtn", texts.getTranslation("AppParams/emptyCache"), on(&SorvinAppParamsCtrl::EmptyCache));

    // The UI scale, a plus/minus setting.
    plat::RectTransform* scaleRow = uib::rect("UIScale", area, {0.5f, 1}, {360, 38}, {0, y});
    // The seven rows above have moved y from -70 to -70 - 7 * 44 = -378, where this row sits.
    auto* scale = scaleRow->sceneObject().addComponent<VL_CustomSettingsInput>();
    scale->LocKey = "AppParams/uiScale";
    scale->PrefToChange = "UIScaleFactor5";
    // From the default of 1 the range is one step down to 0.75 and eight steps up to 3, so whole
    // steps meet both limits.
    scale->increment = 0.25f;
    scale->limitValues = true;
    scale->MinValue = 0.75f;
    scale->MaxValue = 3;
    scale->defaultValue = 1;
    scale->titleTxt = uib::text("Title", &scaleRow->sceneObject(), {0, 0.5f}, {180, 38}, {0, 0}, "", 15);
    scale->valueTxt = uib::text("Value", &scaleRow->sceneObject(), {0.5f, 0.5f}, {80, 38}, {60, 0}, "", 15);
    plat::Handle<VL_CustomSettingsInput> s(scale);
    uib::button("Minus", &scaleRow->sceneObject(), {1, 0.5f}, {38, 38}, {-44, 0}, "-", [s] {
        if (auto* i = s.get()) i->decrease();
    });
    uib::button("Plus", &scaleRow->sceneObject(), {1, 0.5f}, {38, 38}, {0, 0}, "+", [s] {
        if (auto* i = s.get()) i->increase();
    });

    // The hidden entry: the version line, pressed many times.
    plat::ui::Text* version = uib::text("VersionLabel", area, {0.5f, 0}, {300, 30}, {0, 12},
                                        texts.getTranslation("AppParams/version"), 13);
    // The label has no button image of its own, so the text itself has to receive the press.
    version->setRaycastTarget(true);
    version->sceneObject().addComponent<plat::ui::Button>()->onClick().addListener(
        on(&SorvinAppParamsCtrl::startParaglidingGame));

    // A reference canvas that is already set is kept, and without the service the step is skipped.
    if (VL_CanvasForceSize* size = plat::World::current().findObjectOfType<VL_CanvasForceSize>(true);
        size && !size->referenceCanvas)
        size->referenceCanvas = canvas;
}

} // namespace

void registerSettingsView() {
    plat::registerTemplate(kView, buildSettings);
}

void buildSettingsServices() {
    plat::SceneObject* obj = plat::SceneObject::create("Settings");
    placeService<VL_switchLanguage>(*obj);
    placeService<VL_CanvasForceSize>(*obj);
}

} // namespace vallora
