/*
 * Sets up the track editing form and the activity picker of the map scene. The two are built at
 * different times: the picker at once, as a hidden overlay, while the form is only registered as a
 * template and named in the view manager's list, to be built when that template is instantiated.
 * The services share one object that stays apart from the overlay, so hiding the picker does not
 * deactivate its controller. Button clicks reach their controllers through `call`, which looks up
 * the instance each time.
 */
#include "app/scenes/TrackScreens.h"

#include "app/Vallora_AppViewManager.h"
#include "app/scenes/AccountUi.h"
#include "engine/core/KaltoSingleton.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "tracks/SorvinTrackSaver.h"
#include "tracks/SorvinUserTrackEditCtrl.h"
#include "tracks/Vallora_TrackRecordStartCtrl.h"
#include "tracks/Vallora_UserTrackEditor.h"

#include <functional>

namespace vallora {
namespace {

// The inner width used throughout is 190 - 2 * 4 = 182: the picker less a gap on either side.
constexpr float kPickerWidth = 190, kButtonHeight = 36, kGap = 4;

// Anchors and pivot share one point, so `offset` is the distance between that point of the parent
// and the same point of the element. {0, 1} with {12, -100} means 12 to the right of and 100 below
// the top left corner.
void place(plat::RectTransform& r, plat::Vector2 anchor, plat::Vector2 size, plat::Vector2 offset) {
    r.setAnchors(anchor, anchor);
    r.setPivot(anchor);
    r.setSize(size);
    r.setAnchoredPosition(offset);
}

// The small texture is stretched to whatever size the image has, so 4 by 4 pixels serve any panel
// of one colour.
std::shared_ptr<plat::Sprite> solid(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    return plat::Sprite::create(plat::SpriteTexture::solid(4, 4, r, g, b, a));
}

// One activity button: the icon first (the picker fills the first image), then the name. The
// list panel behind it is the background, so that the first image is the icon.
void buildActivityButton(plat::SceneObject& root) {
    // The offset stays zero because the list's vertical layout group positions its children.
    place(*root.addComponent<plat::RectTransform>(), {0, 1}, {kPickerWidth - 2 * kGap, kButtonHeight},
          {0, 0});
    // No listener is attached and no caption set here; this template supplies just the structure.
    root.addComponent<plat::ui::Button>();
    auto* icon = plat::SceneObject::create("Icon", &root)->addComponent<plat::ui::Image>();
    place(icon->rectTransform(), {0, 0.5f}, {26, 26}, {6, 0});
    auto* name = plat::SceneObject::create("Text", &root)->addComponent<plat::ui::Text>();
    name->setColor({1, 1, 1, 1});
    name->setFontSize(14);
    name->setAlignment(plat::ui::TextAnchor::MiddleLeft);
    // The text starts at 40, clear of the icon that ends at 6 + 26 = 32, and ends at 180, inside
    // the button's 182.
    place(name->rectTransform(), {0, 0.5f}, {kPickerWidth - 50, kButtonHeight}, {40, 0});
}

// Turns a member function without parameters into a click action. T is deduced from the member
// pointer and must offer a static Instance(). The lookup happens at every click, so the action
// holds no pointer to the service and does nothing while Instance() returns null.
template <typename T>
std::function<void()> call(void (T::*member)()) {
    return [member] {
        if (T* t = T::Instance()) (t->*member)();
    };
}

// The picker over the map, below the sport button; hidden until a caller asks for an activity.
void buildActivityPicker(plat::SceneObject& services) {
    auto* picker = placeService<Vallora_TrackRecordStartCtrl>(services);
    plat::SceneObject* canvasObj = plat::SceneObject::create(kActivityPickerCanvas);
    // Over the map's buttons, layer panels and the side menu, whose record entry opens it and stays open.
    auto* canvas = canvasObj->addComponent<plat::Canvas>();
    canvas->setRenderMode(plat::RenderMode::ScreenSpaceOverlay);
    canvas->setSortingOrder(95);
    plat::SceneObject* overlay = plat::SceneObject::create("SportPicker", canvasObj);
    auto* back = overlay->addComponent<plat::ui::Image>();
    back->setSprite(solid(12, 16, 22, 235));
    // The 320 units hold the list from 4 to 274 and the close button from 282 to 316, measured
    // from the top, so the two do not overlap.
    place(back->rectTransform(), {0, 1}, {kPickerWidth, 320}, {12, -100});

    plat::SceneObject* list = plat::SceneObject::create("ListPanel", overlay);
    place(*list->addComponent<plat::RectTransform>(), {0, 1}, {kPickerWidth - 2 * kGap, 270}, {kGap, -kGap});
    auto* layout = list->addComponent<plat::ui::VerticalLayoutGroup>();
    layout->spacing = kGap;

    plat::SceneObject* close = plat::SceneObject::create("CloseBtn", overlay);
    auto* closeBack = close->addComponent<plat::ui::Image>();
    closeBack->setSprite(solid(60, 66, 80, 240));
    place(closeBack->rectTransform(), {0.5f, 0}, {kPickerWidth - 2 * kGap, 34}, {0, kGap});
    close->addComponent<plat::ui::Button>()->onClick().addListener(
        call(&Vallora_TrackRecordStartCtrl::hideView));
    auto* closeText = plat::SceneObject::create("Text", close)->addComponent<plat::ui::Text>();
    closeText->setText("Close");
    closeText->setColor({1, 1, 1, 1});
    closeText->setFontSize(14);
    closeText->setAlignment(plat::ui::TextAnchor::MiddleCenter);
    closeText->setRaycastTarget(false);
    place(closeText->rectTransform(), {0.5f, 0.5f}, {kPickerWidth - 2 * kGap, 34}, {0, 0});

    picker->ListPanel = list;
    picker->buttonTemplate = kActivityButtonTemplate;
    // The controller gets the overlay and not the object with the Canvas component; showing and
    // hiding therefore concern the child, and the canvas object itself stays active.
    picker->canvas = overlay;
    // Done last, after the controller has its references.
    overlay->setActive(false);
}

// The "TrackForm" view. Its controller sits on the view's root, which stays active while the view
// is hidden, so that its Instance is found rather than created bare.
void buildTrackForm(plat::SceneObject& view) {
    auto* ctrl = placeService<SorvinUserTrackEditCtrl>(view);
    // The canvas goes on a child named after the view, separate from the object that carries the
    // controller.
    plat::SceneObject* root = plat::SceneObject::create(SorvinUserTrackEditCtrl::kViewName, &view);
    auto* canvas = root->addComponent<plat::Canvas>();
    canvas->setRenderMode(plat::RenderMode::ScreenSpaceOverlay);
    canvas->setSortingOrder(20); // with the other screens, over the map's buttons
    accountui::Column form = accountui::column(root, "TrackFormPanel", 400, 330);
    accountui::caption(form, "Heading", "Your track", 18);
    ctrl->title = accountui::input(form, "TitleInputField", "Name");
    // Kept in a local so that the field can be switched to several lines before the controller
    // gets it.
    auto* description = accountui::input(form, "DescriptionInputField", "Description");
    description->setLineType(plat::ui::LineType::MultiLine);
    ctrl->description = description;
    ctrl->isPublic = accountui::checkBox(form, "PublicToggle", "Public");
    // Both buttons go through Instance(), so the controller must be reachable that way when they
    // are pressed.
    accountui::button(form, "SaveBtn", "Save", call(&SorvinUserTrackEditCtrl::save));
    accountui::button(form, "CancelBtn", "Cancel", call(&SorvinUserTrackEditCtrl::cancel));
}

} // namespace

// Registration is guarded, so building the scene again does not register the same name twice. The
// templates are registered before anything that refers to them by name: the picker holds the
// button's name and the view entry the form's.
void buildTrackScreens(Vallora_AppViewManager& views) {
    if (!plat::isTemplateRegistered(kActivityButtonTemplate))
        plat::registerTemplate(kActivityButtonTemplate, buildActivityButton);
    if (!plat::isTemplateRegistered(SorvinUserTrackEditCtrl::kViewName))
        plat::registerTemplate(SorvinUserTrackEditCtrl::kViewName, buildTrackForm);

    plat::SceneObject* services = plat::SceneObject::create("TrackScreens");
    placeService<SorvinTrackSaver>(*services);
    placeService<Vallora_UserTrackEditor>(*services);
    buildActivityPicker(*services);

    // The entry carries only the template's name. It is appended, so views already in the list
    // keep their positions.
    VL_AppView form;
    form.viewTemplate = SorvinUserTrackEditCtrl::kViewName;
    views.AppViews.push_back(std::move(form));
}

} // namespace vallora
