/*
 * Builds the side menu and the toolbox as one view, and registers it with the view manager next to
 * the settings view. The menu panel is opened and closed by a two-state animator that a toggle
 * component drives, while its entries call into the main menu controller. The toolbox buttons call
 * their own controller, which also receives references to objects made here. Buttons look their
 * targets up at the moment of the click, through a handle, an instance getter or a scene search,
 * so a click after the target has gone does nothing. Templates are registered before the views
 * that name them are added.
 */
#include "app/scenes/MapMenus.h"

#include "app/SorvinMapMainMenuCtrl.h"
#include "app/SorvinQuitApp.h"
#include "app/SorvinToggleAnimatorState.h"
#include "app/VL_CloseMenusOnMapClickHandler.h"
#include "app/VL_OpenRemoteConfigUrl.h"
#include "app/VL_ToolBoxBtnCtrl.h"
#include "app/VL_Tutorials.h"
#include "app/Vallora_AppViewManager.h"
#include "app/scenes/MapGuides.h"
#include "app/scenes/SettingsView.h"
#include "app/scenes/UiBuild.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/i18n/LocalizationManager.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "services/VL_NotificationService.h"

#include <functional>
#include <iterator>
#include <vector>

namespace vallora {
namespace {

// Over the map's own buttons and layer panels, under the settings screen and message boxes.
constexpr int kMenuSortingOrder = 80;
// One entry takes 28 + 4 = 32 units of height in the menu list.
constexpr float kEntryHeight = 28, kEntryGap = 4;
// The panel starts under the map's top-left buttons, so the menu button stays reachable.
constexpr float kPanelTop = 96;

// Calls a member of the scene's component of that type, if it is still there.
template <typename T>
std::function<void()> call(void (T::*member)()) {
    // Only the member pointer is captured, never an object, so the function can be stored on a
    // button for as long as the button lives.
    return [member] {
        if (T* t = plat::World::current().findObjectOfType<T>()) (t->*member)();
    };
}

// Runs as the template's builder: everything it makes hangs below root, and captured pointers into
// the view are held as handles because callbacks may outlast the objects.
void buildSideMenu(plat::SceneObject& root) {
    const plat::LocalizationManager& texts = plat::LocalizationManager::instance();
    plat::SceneObject* view = plat::SceneObject::create("SideMenuView", &root);
    uib::overlayCanvas(*view, kMenuSortingOrder);
    plat::RectTransform* area = uib::fill("Area", view);
    plat::SceneObject* areaObj = &area->sceneObject();

    auto* menu = placeService<SorvinMapMainMenuCtrl>(*view);
    auto* toggle = view->addComponent<SorvinToggleAnimatorState>();
    auto* quitter = view->addComponent<SorvinQuitApp>();
    view->addComponent<VL_CloseMenusOnMapClickHandler>();
    // The controller opens and closes the menu through this toggle, the same one the menu button
    // uses, so both work on one shared state.
    menu->animatorController = toggle;

    uib::button("SideMenuBtn", areaObj, {0, 1}, {120, 36}, {8, -52}, texts.getTranslation("Menu/open"),
                [h = plat::Handle<SorvinToggleAnimatorState>(toggle)] {
                    if (auto* t = h.get()) t->toggleState();
                });

    plat::ui::Image* panel =
        uib::panel("SideMenu", areaObj, {0, 1}, {280, 720}, {0, 0}, {0.1f, 0.12f, 0.15f, 0.96f});
    // Replaces the fixed height given above with one that follows the screen. With the anchors on
    // the bottom and top edges, the size is relative to the parent: in an area 720 high the panel
    // is 720 - 96 = 624 high. Shifting its centre down by 48 puts it at 312, so it spans 0 to 624
    // and leaves the top 96 free.
    panel->rectTransform().setAnchors({0, 0}, {0, 1});
    panel->rectTransform().setPivot({0, 0.5f});
    panel->rectTransform().setSizeDelta({280, -kPanelTop});
    panel->rectTransform().setAnchoredPosition({0, -kPanelTop / 2});
    plat::SceneObject* panelObj = &panel->sceneObject();

    struct Entry {
        const char* name;
        const char* term;
        std::function<void()> action;
    };
    // Like call(), but reaches the controller through its Instance() getter instead of a scene
    // search.
    auto m = [](void (SorvinMapMainMenuCtrl::*f)()) {
        return [f] {
            if (SorvinMapMainMenuCtrl* c = SorvinMapMainMenuCtrl::Instance()) (c->*f)();
        };
    };
    // The start and stop entries of a pair call the same toggle; they differ in name and label
    // only. The positions of the first five entries matter, as the record and live buttons are
    // picked by index further down.
    const std::vector<Entry> entries = {
        {"ProfileBtn", "Menu/profile", m(&SorvinMapMainMenuCtrl::openProfileScreen)},
        {"StartRecordBtn", "Menu/startRecord", m(&SorvinMapMainMenuCtrl::toggleTrackRecord)},
        {"StopRecordBtn", "Menu/stopRecord", m(&SorvinMapMainMenuCtrl::toggleTrackRecord)},
        {"StartLiveBtn", "Menu/startLive", m(&SorvinMapMainMenuCtrl::toggleLivetracking)},
        {"StopLiveBtn", "Menu/stopLive", m(&SorvinMapMainMenuCtrl::toggleLivetracking)},
        {"TracksBtn", "Menu/tracks", m(&SorvinMapMainMenuCtrl::DisplayUserTracksList)},
        {"RoutesBtn", "Menu/routes", m(&SorvinMapMainMenuCtrl::DisplayUserRoutesList)},
        {"SearchBtn", "Menu/search", m(&SorvinMapMainMenuCtrl::toggleSearchView)},
        {"DownloadBtn", "Menu/download", m(&SorvinMapMainMenuCtrl::startMapDownloadProcedure)},
        {"RouteTutorialBtn", "Menu/routeTutorial", m(&SorvinMapMainMenuCtrl::StartRouteComputationTutorial)},
        {"StravaBtn", "Menu/strava", m(&SorvinMapMainMenuCtrl::strava)},
        {"TopoBtn", "Menu/topo", m(&SorvinMapMainMenuCtrl::showTopo)},
        {"POIBtn", "Menu/poi", m(&SorvinMapMainMenuCtrl::openPOIsUI)},
        {"GameBtn", "Menu/game", m(&SorvinMapMainMenuCtrl::startGame)},
        {"SettingsBtn", "Menu/settings",
         [] {
             // The menu is closed first, so it is not left open behind the settings screen.
             if (SorvinMapMainMenuCtrl* c = SorvinMapMainMenuCtrl::Instance()) c->closeSideMenu();
             if (auto* views = Vallora_AppViewManager::Instance()) views->switch2View(kSettingsView);
         }},
        {"QuitBtn", "quitBtn",
         [h = plat::Handle<SorvinQuitApp>(quitter)] {
             if (auto* q = h.get()) q->quitApp();
         }},
        {"CloseBtn", "Menu/close", m(&SorvinMapMainMenuCtrl::closeSideMenu)},
    };
    // Offsets run downward from the panel's top and are therefore negative. Profile sits at -8 and
    // StartRecord at -40; y is then -72, but StopRecord steps back up to -40. StartLive and
    // StopLive share -72 in the same way, and Tracks follows at -104.
    float y = -8;
    std::vector<plat::SceneObject*> made;
    // The names are compared as string views because comparing the char pointers would test
    // addresses, not text.
    for (const Entry& e : entries) {
        // The record and live pairs share a place: one of each is shown at a time.
        if (std::string_view(e.name) == "StopRecordBtn" || std::string_view(e.name) == "StopLiveBtn")
            y += kEntryHeight + kEntryGap;
        made.push_back(&uib::button(e.name, panelObj, {0, 1}, {256, kEntryHeight}, {12, y},
                                    texts.getTranslation(e.term), e.action)
                            ->sceneObject());
        y -= kEntryHeight + kEntryGap;
    }
    // These indexes follow the order of the entries above. An entry inserted before StopLiveBtn
    // shifts them and hands the controller the wrong buttons, without any compile error.
    menu->startRecordBtn = made[1];
    menu->stopRecordBtn = made[2];
    menu->startLiveBtn = made[3];
    menu->stopLiveBtn = made[4];

    // Closed: the panel is away; open: it covers the left edge.
    auto* animator = view->addComponent<plat::Animator>();
    // The states switch the panel object and not the whole view, so the menu button and the
    // toolbox stay in place while the menu is closed.
    plat::Handle<plat::SceneObject> panelHandle(panelObj);
    animator->addState("Closed", [panelHandle](plat::Animator&) {
        if (auto* p = panelHandle.get()) p->setActive(false);
    });
    animator->addState("Open", [panelHandle](plat::Animator&) {
        if (auto* p = panelHandle.get()) p->setActive(true);
    });
    animator->setDefaultState("Closed");
    toggle->animator = animator;
    // These names must match the states added to the animator above. The toggle's false stands for
    // state1, so it has to agree with the default state, or the first press would appear to do
    // nothing.
    toggle->state1 = "Closed";
    toggle->state2 = "Open";
    toggle->state = false;
    // Hides the panel right away, so that it does not show before the animator has entered its
    // default state.
    panelObj->setActive(false);

    // The toolbox near the top right corner, left of the globe buttons; its buttons fan out below it.
    plat::SceneObject* toolbox = plat::SceneObject::create("ToolBoxFan", areaObj);
    // The controller sits on an object of its own, while the buttons it moves go into a separate
    // container that is handed to it below.
    auto* fan = placeService<VL_ToolBoxBtnCtrl>(*toolbox);
    plat::ui::Button* open =
        uib::button(kToolBoxButton, areaObj, {1, 1}, {120, 36}, {-66, -8},
                    texts.getTranslation("ToolBox/open"), call(&VL_ToolBoxBtnCtrl::ToggleBtns));
    // Shares its corner and offset with the toolbox button, so the positions of the tools inside
    // it are measured from that button's top edge.
    plat::RectTransform* container = uib::rect("ToolBoxBtns", areaObj, {1, 1}, {120, 400}, {-66, -8});
    struct Tool {
        const char* name;
        const char* term;
        void (VL_ToolBoxBtnCtrl::*action)();
    };
    // The array's size also sets the delay of the tour step on the toolbox button, so an added
    // tool lengthens that wait by itself.
    const Tool tools[] = {
        {"AirspaceToolBtn", "ToolBox/airspaces", &VL_ToolBoxBtnCtrl::displayAirspace},
        {"MeteoToolBtn", "ToolBox/meteo", &VL_ToolBoxBtnCtrl::toggleMeteo},
        {"AvalancheToolBtn", "ToolBox/avalanche", &VL_ToolBoxBtnCtrl::toggleAvalancheForecast},
        {"SearchToolBtn", "ToolBox/search", &VL_ToolBoxBtnCtrl::toggleSearchView},
        {kTopoToolButton, "ToolBox/topo", &VL_ToolBoxBtnCtrl::showTopo},
        {"POIToolBtn", "ToolBox/poi", &VL_ToolBoxBtnCtrl::openPOIView},
        {"FlightSimToolBtn", "ToolBox/flightSim", &VL_ToolBoxBtnCtrl::flightSim},
    };
    // The first tool starts at -40, just below the 36 high toolbox button. Each further one is 34
    // + 4 = 38 lower, which puts the seventh at -268 and its lower edge at -302, within the
    // container's 400.
    float ty = -(36 + kEntryGap);
    for (const Tool& t : tools) {
        plat::ui::Button* b = uib::button(t.name, &container->sceneObject(), {1, 1}, {120, 34}, {0, ty},
                                          texts.getTranslation(t.term), call(t.action));
        // Two tools need extra wiring and are recognised by their action, so reordering the table
        // does no harm. The controller gets the avalanche button's image, and a click on the topo
        // button moves a running tour on.
        if (t.action == &VL_ToolBoxBtnCtrl::toggleAvalancheForecast)
            fan->avalancheForecastBackground = b->sceneObject().getComponent<plat::ui::Image>();
        if (t.action == &VL_ToolBoxBtnCtrl::showTopo) VL_Tutorials::nextStepOnClick(*b);
        ty -= 34 + kEntryGap;
    }
    // A tour pointing into the fan goes on once its last button is in place.
    VL_Tutorials::nextStepOnClick(*open, fan->animationDuration +
                                             fan->animationDelay * static_cast<float>(std::size(tools)));
    fan->BtnsContainer.emplace_back(&container->sceneObject());
    fan->animationTargetPosition = {0, 0};
    // This lookup is made once, while the menu is being built, so the globe controls must exist by
    // then. If they do not, topoPanel is left as it was.
    if (plat::SceneObject* guides = plat::World::current().findObject(kGlobeControlsObject))
        fan->topoPanel = guides->find(kRouteSuggestionsPanel);
}

} // namespace

// Needs the view manager to exist already, since the views are added to its list.
void buildMapMenus(Vallora_AppViewManager& views) {
    plat::registerTemplate(kSideMenuView, buildSideMenu);
    registerSettingsView();
    VL_AppView side;
    side.viewTemplate = kSideMenuView;
    // The menu view is shown from the start and kept visible, but not as fullscreen, since the map
    // has to remain usable around it. The settings view below sets none of these and appears when
    // the menu entry switches to it.
    side.displayOnStart = true;
    side.alwaysVisible = true;
    side.fullscreen = false;
    views.AppViews.push_back(std::move(side));
    VL_AppView settings;
    settings.viewTemplate = kSettingsView;
    views.AppViews.push_back(std::move(settings));
    buildSettingsServices();
    // Created without a parent, so these services do not depend on the menu view being present.
    plat::SceneObject* notifications = plat::SceneObject::create("Notifications");
    placeService<VL_NotificationService>(*notifications);
    notifications->addComponent<VL_OpenRemoteConfigUrl>();
}

} // namespace vallora
