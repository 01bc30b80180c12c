/*
 * Builds the track library's screen from two templates, one for the whole view and one for a row.
 * `buildUserTracks` places the list service and hands over only the view's template name; when
 * `buildView` runs, it creates the controller, ties the buttons to it and gives the service the
 * content object, spinner and title to work on. Service and screen are therefore separate objects,
 * joined through the service's `Instance()`. Both templates have to be registered before their
 * names are looked up.
 */
#include "app/scenes/UserTracksView.h"

#include "app/LoadingMessageRotateSpinner.h"
#include "app/VL_LazyLoadedImage.h"
#include "app/Vallora_AppViewManager.h"
#include "app/scenes/LoadingMessageTemplates.h"
#include "app/scenes/UiBuild.h"
#include "engine/core/KaltoSingleton.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/i18n/LocalizationManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "tracks/SorvinUserTracksCtrl.h"
#include "tracks/VL_UserTrackListService.h"

#include <functional>

namespace vallora {
namespace {

// Over the map's buttons and the side menu; the settings screen (90) never shows with it.
constexpr int kSortingOrder = 85;
constexpr float kListWidth = 460, kRowHeight = 64, kRowGap = 4;

// The list grows with its rows, so that the scroll view reaches the last one.
class FitHeightToRows final : public plat::Component {
public:
    float spacing = 0;

protected:
    // Measures again every frame, so rows that are added, removed or hidden need not report it.
    // Three rows give 3 * 64 + 2 * 4 = 200 pixels; the 40 pixel spinner strip, while shown, makes
    // that 244.
    void lateUpdate() override {
        auto* rect = sceneObject().getComponent<plat::RectTransform>();
        if (!rect) return;
        float height = 0;
        int shown = 0;
        for (std::size_t i = 0; i < sceneObject().childCount(); ++i) {
            plat::SceneObject* child = sceneObject().child(i);
            // Hidden children, such as the idle spinner, add neither height nor a gap.
            if (!child->activeSelf()) continue;
            // The size delta equals the height only while the child's anchors do not stretch
            // vertically.
            if (auto* r = child->getComponent<plat::RectTransform>()) height += r->sizeDelta().y;
            ++shown;
        }
        // There is one gap fewer than there are rows; without the test an empty list would get a
        // height of -4.
        if (shown > 1) height += spacing * static_cast<float>(shown - 1);
        rect->setSize({kListWidth, height});
    }
};

plat::SceneObject* ring(const char* name, plat::SceneObject* parent, plat::Vector2 size) {
    plat::SceneObject* obj = &uib::rect(name, parent, {0.5f, 0.5f}, size)->sceneObject();
    auto* image = obj->addComponent<plat::ui::Image>();
    image->setSprite(loadingRingSprite());
    image->setRaycastTarget(false);
    obj->addComponent<LoadingMessageRotateSpinner>();
    return obj;
}

// One row: the whole row a button, the name (its first text), the activity icon and the
// thumbnail, which waits until it is on screen.
void buildRow(plat::SceneObject& row) {
    auto* rect = row.addComponent<plat::RectTransform>();
    rect->setSize({kListWidth, kRowHeight});
    row.addComponent<plat::ui::Image>()->setColor({0.12f, 0.14f, 0.18f, 0.95f});
    row.addComponent<plat::ui::Button>();
    auto* layout = row.addComponent<plat::ui::LayoutElement>();
    // The layout group goes by this height and `FitHeightToRows` by the rectangle's, so the two
    // must stay equal for the content to end at the last row.
    layout->preferredHeight = kRowHeight;
    // Across the 460 pixels of a row the icon takes 10 to 38, the name 48 to 328 and the thumbnail
    // 360 to 456.
    plat::ui::Text* name = uib::text("Name", &row, {0, 0.5f}, {280, 40}, {48, 0}, "", 15);
    name->setAlignment(plat::ui::TextAnchor::MiddleLeft);
    // The child is named by the service's own constant, so that the two cannot drift apart.
    uib::panel(VL_UserTrackListService::kTrackTypeChild, &row, {0, 0.5f}, {28, 28}, {10, 0}, {1, 1, 1, 1})
        ->setRaycastTarget(false);
    plat::ui::Image* picture =
        uib::panel("Thumbnail", &row, {1, 0.5f}, {96, 56}, {-4, 0}, {0.2f, 0.22f, 0.26f, 1});
    picture->setRaycastTarget(false);
    auto* lazy = picture->sceneObject().addComponent<VL_LazyLoadedImage>();
    lazy->image = picture;
    // The ring is a child of the picture, so it stays at its centre and is hidden along with it.
    lazy->spinnerUI = ring("Spinner", &picture->sceneObject(), {24, 24});
}

void buildView(plat::SceneObject& root) {
    const plat::LocalizationManager& texts = plat::LocalizationManager::instance();
    plat::SceneObject* view = plat::SceneObject::create("UserTracksView", &root);
    uib::overlayCanvas(*view, kSortingOrder);
    plat::RectTransform* bg = uib::fill("Background", view);
    bg->sceneObject().addComponent<plat::ui::Image>()->setColor({0.08f, 0.09f, 0.11f, 0.97f});
    plat::SceneObject* area = &bg->sceneObject();
    auto* ctrl = view->addComponent<SorvinUserTracksCtrl>();
    // Each button's action keeps its own copy of this handle and of the member pointer. It refers
    // to no local of this function, and a click after the controller is gone does nothing.
    plat::Handle<SorvinUserTracksCtrl> h(ctrl);
    auto on = [h](void (SorvinUserTracksCtrl::*f)()) {
        return [h, f] {
            if (SorvinUserTracksCtrl* c = h.get()) (c->*f)();
        };
    };

    plat::ui::Text* title = uib::text("Title", area, {0.5f, 1}, {400, 40}, {0, -8},
                                      texts.getTranslation("UserTracks/WindowTitle"), 22);
    uib::button("CloseBtn", area, {1, 1}, {110, 34}, {-10, -10}, texts.getTranslation("Menu/close"),
                on(&SorvinUserTracksCtrl::unloadScene));
    // This button and the next are 150 wide and centred 80 pixels to either side, which leaves 10
    // between them. They end 84 pixels down, 8 above the list.
    uib::button("OwnTracksBtn", area, {0.5f, 1}, {150, 30}, {-80, -54},
                texts.getTranslation("UserTracks/ownTracks"), on(&SorvinUserTracksCtrl::hideWatchTrackList));
    uib::button("WatchTracksBtn", area, {0.5f, 1}, {150, 30}, {80, -54},
                texts.getTranslation("UserTracks/watchTracks"),
                on(&SorvinUserTracksCtrl::displayWatchTrackList));
    uib::button("ImportGPXBtn", area, {0.5f, 0}, {220, 34}, {0, 10},
                texts.getTranslation("UserTracks/importGPX"), on(&SorvinUserTracksCtrl::ImportGPX));

    // The app's own list: a scroll view whose content holds the rows and the spinner.
    plat::RectTransform* viewport = uib::rect("TrackList", area, {0.5f, 1}, {kListWidth, 0}, {0, -92});
    // Replaces the single anchor point set by `rect` with a vertical stretch, so the list's height
    // follows the screen's.
    viewport->setAnchors({0.5f, 0}, {0.5f, 1});
    viewport->setPivot({0.5f, 1});
    // The 140 pixels taken off are 92 at the top for the title and buttons and 48 at the bottom,
    // where the import button reaches up to 10 + 34 = 44.
    viewport->setSizeDelta({kListWidth, -140});
    viewport->setAnchoredPosition({0, -92});
    plat::SceneObject* ownList = &viewport->sceneObject();
    auto* scroll = ownList->addComponent<plat::ui::ScrollRect>();
    scroll->setHorizontal(false);
    // Anchored and pivoted at the top, so the content grows downwards as rows arrive.
    plat::RectTransform* content = uib::rect("Content", ownList, {0.5f, 1}, {kListWidth, 0});
    auto* layout = content->sceneObject().addComponent<plat::ui::VerticalLayoutGroup>();
    layout->spacing = kRowGap;
    content->sceneObject().addComponent<FitHeightToRows>()->spacing = kRowGap;
    scroll->setContent(content);
    scroll->setViewport(viewport);
    // Sits among the rows, so while active it is laid out and counted in the content's height as
    // they are.
    plat::SceneObject* spinner =
        &uib::rect("LoadingSpinner", &content->sceneObject(), {0.5f, 1}, {kListWidth, 40})->sceneObject();
    ring("Ring", spinner, {28, 28});
    spinner->setActive(false);

    // The watch's list: its tracks come through the account, into the list above.
    plat::SceneObject* watchList =
        &uib::rect("WatchTrackList", area, {0.5f, 0.5f}, {kListWidth, 200})->sceneObject();
    uib::text("Info", watchList, {0.5f, 0.5f}, {kListWidth, 80}, {0, 0},
              texts.getTranslation("UserTracks/watchTracksInfo"), 15);

    ctrl->valloraTrackList = ownList;
    ctrl->watchTrackList = watchList;
    // The service lives on another object. If there is none, the screen is still built, but no
    // list is connected to it.
    if (VL_UserTrackListService* list = VL_UserTrackListService::Instance()) {
        list->ListPanel = &content->sceneObject();
        list->listLoadingSpinner = spinner;
        list->pageTitle = title;
        list->rowTemplate = kUserTrackRowTemplate;
    }
}

} // namespace

void registerUserTracksTemplates() {
    plat::registerTemplate(kUserTracksView, buildView);
    plat::registerTemplate(kUserTrackRowTemplate, buildRow);
}

// Sets the row template here already, so the service has it before the screen is built;
// `buildView` later sets the same value again.
void buildUserTracks(Vallora_AppViewManager& views) {
    placeService<VL_UserTrackListService>(*plat::SceneObject::create("UserTrackList"))->rowTemplate =
        kUserTrackRowTemplate;
    VL_AppView view;
    view.viewTemplate = kUserTracksView;
    views.AppViews.push_back(std::move(view));
}

} // namespace vallora
