/*
 * Builds the interface and services for sports and linked accounts. The small helpers at the top
 * make labels, panels and buttons, and the view builders assemble them and fill in the
 * controllers' fields. buildLinkedServices places the services and the sport button at once, but
 * adds the two views only by template name. registerLinkedServiceTemplates ties those names to
 * their builders, so both functions must use the same constants. Button actions reach their
 * controllers through handles or a singleton looked up at the press.
 */
#include "app/scenes/LinkedServicesScreens.h"

#include "app/VL_DisplayOnlyForSportsService.h"
#include "app/Vallora_AppViewManager.h"
#include "engine/core/KaltoSingleton.h"
#include "platform/core/Handle.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "services/SorvinHttpRequestBuilder.h"
#include "services/VL_OauthManager.h"
#include "services/VL_StravaCtrl.h"
#include "services/VL_StravaDataService.h"
#include "tracks/VL_ActivityType.h"

#include <array>
#include <cstdint>
#include <functional>

namespace vallora {
namespace {

// One sport with its names in both languages. The icon string becomes both the texture's name and
// the type's imageUrl, which keeps the two equal.
struct ActivityEntry {
    std::int32_t serverID;
    const char* name;
    const char* nameFR;
    const char* icon;
    activities kind;
    std::array<std::uint8_t, 3> colour;
};

// The sports the code relies on: 1 (the first choice of a fresh install), 9 (paragliding) and 10
// (the default of a new record).
constexpr std::array<ActivityEntry, 3> kActivities{{
    {1, "Hiking", "Randonnée", "activity_hike", activities::hike, {70, 160, 80}},
    {9, "Paragliding", "Parapente", "activity_paragliding", activities::paragliding, {230, 150, 40}},
    {10, "Other", "Autre", "activity_other", activities::other, {120, 130, 150}},
}};

// Fills a 16 by 16 square with one flat colour. Dividing by 255 brings the bytes into the range 0
// to 1, so Hiking's {70, 160, 80} becomes about {0.27, 0.63, 0.31}.
std::shared_ptr<plat::Texture> icon(const ActivityEntry& a) {
    auto t = std::make_shared<plat::Texture>(16, 16);
    t->name = a.icon;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            t->setPixel(x, y,
                        plat::Color{a.colour[0] / 255.f, a.colour[1] / 255.f, a.colour[2] / 255.f, 1.f});
    return t;
}

void placeActivities(plat::SceneObject& root) {
    auto* service = root.addComponent<VL_ActivityTypeService>();
    for (const ActivityEntry& a : kActivities) {
        service->images.push_back(icon(a));
        // Each language gets its own type object with the same server id, icon name and kind, so
        // the three entries give three images and three types in each list.
        for (bool french : {false, true}) {
            auto type = std::make_shared<VL_ActivityType>();
            type->serverID = a.serverID;
            type->name = french ? a.nameFR : a.name;
            type->imageUrl = a.icon;
            // The loop variable is a reference into kActivities, so its address minus the start
            // gives the index: Paragliding gets 1. Looping over copies would break this
            // subtraction.
            type->list_order = static_cast<std::int32_t>(&a - kActivities.data());
            type->enumCorrespondance = a.kind;
            (french ? service->activitiesFR : service->activities).push_back(std::move(type));
        }
    }
}

plat::ui::Text* label(plat::SceneObject* parent, const char* name, const std::string& text, float fontSize) {
    auto* t = plat::SceneObject::create(name, parent)->addComponent<plat::ui::Text>();
    t->setColor({1, 1, 1, 1});
    t->setFontSize(fontSize);
    t->setAlignment(plat::ui::TextAnchor::MiddleLeft);
    // Captions do not take the pointer, so a press on the text of a button reaches the button's
    // own image.
    t->setRaycastTarget(false);
    t->setText(text);
    return t;
}

// Adds 4 to the shade for green and 10 for blue, a slightly bluish grey: shade 12 gives 12, 16,
// 22. Keep the shade at 245 or below so that the blue value still fits in a byte.
plat::ui::Image* panel(plat::SceneObject* obj, std::uint8_t shade, std::uint8_t alpha) {
    auto* image = obj->addComponent<plat::ui::Image>();
    image->setSprite(
        plat::Sprite::create(plat::SpriteTexture::solid(4, 4, shade, shade + 4, shade + 10, alpha)));
    return image;
}

// Uses one point as both anchors and pivot, so the offset runs from a point of the parent to the
// same point of the element. With anchor {1, 0}, an offset of {-12, 12} leaves a margin of 12 from
// the right and bottom edges; offsets from a right or top anchor must be negative to stay inside.
void place(plat::RectTransform& r, plat::Vector2 anchor, plat::Vector2 size, plat::Vector2 offset) {
    r.setAnchors(anchor, anchor);
    r.setPivot(anchor);
    r.setSize(size);
    r.setAnchoredPosition(offset);
}

// The action is stored with the button and may run long after the builder returned, so it must not
// capture references to the builder's locals.
plat::SceneObject* button(plat::SceneObject* parent, const char* name, const char* caption,
                          plat::Vector2 anchor, plat::Vector2 offset, std::function<void()> action) {
    plat::SceneObject* obj = plat::SceneObject::create(name, parent);
    place(panel(obj, 40, 230)->rectTransform(), anchor, {150, 32}, offset);
    obj->addComponent<plat::ui::Button>()->onClick().addListener(std::move(action));
    auto* text = label(obj, "Text", caption, 13);
    text->setAlignment(plat::ui::TextAnchor::MiddleCenter);
    place(text->rectTransform(), {0.5f, 0.5f}, {150, 32}, {0, 0});
    return obj;
}

// A row of the activity list: the activity type's icon, the name, the whole row a button.
void buildStravaRow(plat::SceneObject& row) {
    place(panel(&row, 24, 200)->rectTransform(), {0, 1}, {460, 40}, {0, 0});
    row.addComponent<plat::ui::Button>();
    plat::SceneObject* type = plat::SceneObject::create(VL_StravaCtrl::kTrackTypeChild, &row);
    auto* image = type->addComponent<plat::ui::Image>();
    // The icon covers 8 to 32 from the left edge and the name starts at 44 and ends at 444, inside
    // the row's 460.
    place(image->rectTransform(), {0, 0.5f}, {24, 24}, {8, 0});
    auto* name = label(&row, "Name", "", 14);
    place(name->rectTransform(), {0, 0.5f}, {400, 32}, {44, 0});
}

// The "Strava" view: the controller sits on the view's root, which stays active while the view is
// hidden, so that its Instance is found rather than created bare.
void buildStravaView(plat::SceneObject& root) {
    auto* ctrl = root.addComponent<VL_StravaCtrl>();
    plat::SceneObject* view = plat::SceneObject::create("StravaPanel", &root);
    view->addComponent<plat::Canvas>()->setRenderMode(plat::RenderMode::ScreenSpaceOverlay);
    plat::SceneObject* frame = plat::SceneObject::create("Frame", view);
    place(panel(frame, 12, 235)->rectTransform(), {0.5f, 0.5f}, {480, 560}, {0, 0});
    place(label(frame, "Title", "Strava activities", 18)->rectTransform(), {0, 1}, {300, 36}, {12, -8});

    plat::SceneObject* viewport = plat::SceneObject::create("Viewport", frame);
    auto* viewRect = viewport->addComponent<plat::RectTransform>();
    // The list starts 52 below the frame's top and ends at 492 of 560. The bottom buttons reach up
    // to 44 from the lower edge, which leaves a gap of 24.
    place(*viewRect, {0.5f, 1}, {460, 440}, {0, -52});
    auto* scroll = viewport->addComponent<plat::ui::ScrollRect>();
    scroll->setHorizontal(false);
    plat::SceneObject* content = plat::SceneObject::create("Content", viewport);
    auto* contentRect = content->addComponent<plat::RectTransform>();
    place(*contentRect, {0.5f, 1}, {460, 440}, {0, 0});
    auto* layout = content->addComponent<plat::ui::VerticalLayoutGroup>();
    layout->spacing = 4;
    scroll->setContent(contentRect);
    scroll->setViewport(viewRect);

    // The spinner is a child of Content, the same object the controller gets as its list panel, so
    // code that empties the list has to spare it.
    plat::SceneObject* spinner = plat::SceneObject::create("LoadingSpinner", content);
    place(label(spinner, "Text", "Loading ...", 13)->rectTransform(), {0.5f, 0.5f}, {200, 30}, {0, 0});
    spinner->setActive(false);

    plat::Handle<VL_StravaCtrl> h{ctrl};
    button(frame, "Logout", "Disconnect", {0, 0}, {12, 12}, [h] {
        if (VL_StravaCtrl* c = h.get()) c->logout();
    });
    button(frame, "Close", "Close", {1, 0}, {-12, 12}, [h] {
        if (VL_StravaCtrl* c = h.get()) c->hide();
    });

    // The controller gets the scene objects directly but the row only as a template name, which
    // must be the one registered for buildStravaRow.
    ctrl->listPanelTransform = content;
    ctrl->rowTemplate = kStravaRowTemplate;
    ctrl->scrollView = scroll;
    ctrl->loadingSpinner = spinner;
}

// The watch panel: two buttons that start the watch makers' authorisations.
void buildWatchLinksView(plat::SceneObject& root) {
    plat::SceneObject* view = plat::SceneObject::create("WatchLinksPanel", &root);
    view->addComponent<plat::Canvas>()->setRenderMode(plat::RenderMode::ScreenSpaceOverlay);
    plat::SceneObject* connect = plat::SceneObject::create("ConnectDevice", view);
    place(panel(connect, 12, 235)->rectTransform(), {0.5f, 0.5f}, {360, 180}, {0, 0});
    place(label(connect, "Title", "Connect your watch", 18)->rectTransform(), {0, 1}, {300, 36}, {12, -8});
    auto* ctrl = view->addComponent<VL_WatchesTrackListCtrl>();
    ctrl->connectDeviceUI = connect;
    plat::Handle<VL_WatchesTrackListCtrl> h{ctrl};
    // The two buttons are 150 wide with margins of 16 in a panel of 360, so they cover 16 to 166
    // and 194 to 344. Their lower edge at 56 clears the Close button, which ends at 44.
    button(connect, "Suunto", "Suunto", {0, 0}, {16, 56}, [h] {
        if (auto* c = h.get()) c->startSuuntoOauth();
    });
    button(connect, "Garmin", "Garmin", {1, 0}, {-16, 56}, [h] {
        if (auto* c = h.get()) c->startGarminOauth();
    });
    button(connect, "Close", "Close", {0.5f, 0}, {0, 12}, [] {
        if (auto* v = Vallora_AppViewManager::Instance()) v->switch2View("");
    });
}

// The sport button in the top left corner, right of the menu button under the airspace button; it
// opens the activity picker.
void buildSportUi(plat::SceneObject& root) {
    plat::SceneObject* canvasObj = plat::SceneObject::create("SportCanvas", &root);
    canvasObj->addComponent<plat::Canvas>()->setRenderMode(plat::RenderMode::ScreenSpaceOverlay);
    plat::SceneObject* btn = plat::SceneObject::create(kSportButtonObject, canvasObj);
    auto* face = panel(btn, 30, 220);
    // Covers 136 to 176 from the left edge and 50 to 90 below the top; moving a neighbouring
    // button means checking these numbers.
    place(face->rectTransform(), {0, 1}, {40, 40}, {136, -50});
    auto* switcher = btn->addComponent<VL_SwitchSportBtnCtrl>();
    plat::SceneObject* iconObj = plat::SceneObject::create("Icon", btn);
    auto* iconImage = iconObj->addComponent<plat::ui::Image>();
    // The icon lies over the button's face and must not take the press meant for it.
    iconImage->setRaycastTarget(false);
    place(iconImage->rectTransform(), {0.5f, 0.5f}, {28, 28}, {0, 0});
    switcher->sportIcon = iconImage;
    plat::Handle<VL_SwitchSportBtnCtrl> h{switcher};
    btn->addComponent<plat::ui::Button>()->onClick().addListener([h] {
        if (auto* s = h.get()) s->switchSports();
    });
}

} // namespace

void buildLinkedServices(plat::SceneObject& root, Vallora_AppViewManager& views) {
    placeActivities(root);
    placeService<VL_DisplayOnlyForSportsService>(root);
    placeService<VL_StravaDataService>(root);
    placeService<VL_OauthManager>(root);
    placeService<SorvinHttpRequestBuilder>(root);
    buildSportUi(root);
    // Only the names are listed here. A further view needs an entry in this list and a registered
    // template under the same name.
    for (const char* name : {kStravaView, kWatchLinksView}) {
        VL_AppView view;
        view.viewTemplate = name;
        views.AppViews.push_back(std::move(view));
    }
}

void registerLinkedServiceTemplates() {
    plat::registerTemplate(kStravaView, buildStravaView);
    plat::registerTemplate(kWatchLinksView, buildWatchLinksView);
    plat::registerTemplate(kStravaRowTemplate, buildStravaRow);
}

} // namespace vallora
