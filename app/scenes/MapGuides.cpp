/*
 * Builds the controls over the globe, the tour overlay, the help and review views and the theme
 * that colours them. Buttons are made by one helper that tags them with a style id, and buildTheme
 * creates the styles those ids refer to. Controls are wired to components through bind, which
 * holds a handle, while the views use call, which looks the controller up at the press.
 * buildMapGuides runs the steps in order, with the theme last, and registerMapGuideTemplates must
 * supply the views it lists.
 */
#include "app/scenes/MapGuides.h"

#include "app/KaltoCameraFollowSwitcher.h"
#include "app/KaltoHeadingButton.h"
#include "app/KaltoLayerPanelService.h"
#include "app/UIElementStyle.h"
#include "app/UIProperty.h"
#include "app/UIStyleLoader.h"
#include "app/UITheme.h"
#include "app/VL_2DBtnHandler.h"
#include "app/VL_HelpCenterCtrl.h"
#include "app/VL_RateMyApp.h"
#include "app/VL_SessionLengthTrackingService.h"
#include "app/VL_ShareScreenShot.h"
#include "app/VL_Tutorials.h"
#include "app/Vallora_AppViewManager.h"
#include "app/scenes/UiBuild.h"
#include "platform/core/Handle.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace vallora {
namespace {

// The three canvases stack by these numbers: views cover the controls, and the tour covers both.
// The loading overlay, at 30000, stays above them all.
constexpr int kControlsSortingOrder = 5;
constexpr int kViewsSortingOrder = 20;
constexpr int kTourSortingOrder = 100;
constexpr float kButtonSize = 44.f;

// An icon drawn from a function of the pixel's place in [-1, 1]: opaque white where it is true.
std::shared_ptr<plat::Sprite> drawnIcon(const char* name, const std::function<bool(float, float)>& inside) {
    constexpr int kSize = 32;
    auto tex = plat::SpriteTexture::solid(kSize, kSize, 255, 255, 255, 0);
    tex->name = name;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Samples the pixel's centre: column 0 gives u = -0.96875 and column 31 gives 0.96875,
            // so the drawing is symmetric about 0.
            const float u = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1;
            // Rows run top down: v grows upwards on the screen.
            const float v = 1 - (static_cast<float>(y) + 0.5f) / kSize * 2;
            if (inside(u, v))
                tex->rgba[(static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 4 + 3] = 255;
        }
    return plat::Sprite::create(tex);
}

// The width grows inwards from r: ring(u, v, 0.7, 0.18) accepts distances from 0.52 to 0.7.
bool ring(float u, float v, float r, float width) {
    const float d = std::sqrt(u * u + v * v);
    return d <= r && d >= r - width;
}

plat::ui::Text* label(plat::SceneObject* parent, const std::string& text, float fontSize) {
    // Stretched over the parent with no margin, so the centred text follows whatever size the
    // button or panel has.
    plat::RectTransform* rt = plat::createUiObject("Text", parent);
    rt->setAnchors({0, 0}, {1, 1});
    rt->setSizeDelta({0, 0});
    auto* t = rt->sceneObject().addComponent<plat::ui::Text>(text);
    t->setFontSize(fontSize);
    t->setAlignment(plat::ui::TextAnchor::MiddleCenter);
    t->setRaycastTarget(false);
    return t;
}

// A themed button ("GlobeButton" style) with an icon or a caption.
plat::ui::Button* button(const std::string& name, plat::SceneObject* parent, plat::Vector2 anchor,
                         plat::Vector2 offset, std::function<void()> action, const std::string& caption = {},
                         plat::Vector2 size = {kButtonSize, kButtonSize}) {
    plat::RectTransform* rt = uib::rect(name, parent, anchor, size, offset);
    auto* img = rt->sceneObject().addComponent<plat::ui::Image>();
    // A starting colour; the GlobeButton style sets the image colour again with a close shade.
    img->setColor({0.16f, 0.19f, 0.24f, 0.85f});
    auto* b = rt->sceneObject().addComponent<plat::ui::Button>();
    // An empty action adds no listener, since calling an empty std::function would throw. Callers
    // that need the finished button first pass {} and add their own listener afterwards.
    if (action) b->onClick().addListener(std::move(action));
    // The GlobeButton style holds only an image colour, so the white of the caption is set here.
    if (!caption.empty()) label(&rt->sceneObject(), caption, 14)->setColor({1, 1, 1, 1});
    // The id has to equal the name of a style made in buildTheme; it is plain text, so the
    // compiler does not catch a mismatch.
    rt->sceneObject().addComponent<UIStyleLoader>()->styleIds = {"GlobeButton"};
    return b;
}

// Runs `fn` on the component `h` if it still exists.
template <typename T>
std::function<void()> bind(plat::Handle<T> h, void (T::*fn)()) {
    return [h, fn] {
        if (T* t = h.get()) (t->*fn)();
    };
}

plat::SceneObject* overlayCanvas(const char* name, int sortingOrder) {
    plat::SceneObject* root = plat::SceneObject::create(name);
    root->setLayer(plat::layers::UI);
    auto* canvas = root->addComponent<plat::Canvas>();
    canvas->setRenderMode(plat::RenderMode::ScreenSpaceOverlay);
    canvas->setSortingOrder(sortingOrder);
    return root;
}

// The route suggestions panel, opened by the toolbox's topo entry and shown by the route tour:
// the route list, the filters and the map of departures. And the layer button, in the corner right
// of the toolbox button and its fan.
void buildRoutesAndLayers(plat::SceneObject* root) {
    plat::RectTransform* routes = uib::rect(kRouteSuggestionsPanel, root, {0.5f, 0.5f}, {420, 360}, {0, 0});
    routes->sceneObject().addComponent<plat::ui::Image>()->setColor({0.96f, 0.96f, 0.97f, 0.97f});
    plat::RectTransform* list = uib::rect("Vallora_Vertical_ScrollView_limited_width", &routes->sceneObject(),
                                          {0.5f, 1}, {380, 240}, {0, -56});
    list->sceneObject().addComponent<plat::ui::Image>()->setColor({0.88f, 0.9f, 0.93f, 1});
    button("Filtres", &routes->sceneObject(), {0, 1}, {20, -10}, {}, "Filters", {110, 36});
    button("Cartes", &routes->sceneObject(), {1, 1}, {-20, -10}, {}, "Map", {110, 36});
    // The Close button captures a handle to the panel, not the local pointer, because it runs
    // after this function has returned and the panel may be gone by then.
    plat::Handle<plat::SceneObject> routesH(&routes->sceneObject());
    button("CloseRoutes", &routes->sceneObject(), {0.5f, 0}, {0, 12},
           [routesH] {
               if (auto* o = routesH.get()) o->setActive(false);
           },
           "Close", {110, 36});
    // Hidden only after its children are in place; opening the panel is then a matter of setting
    // it active.
    routes->sceneObject().setActive(false);

    plat::ui::Button* layers = button(
        "LayerBtn", root, {1, 1}, {-12, -12},
        [] {
            if (auto* panel = KaltoLayerPanelService::Instance()) panel->togglePanel();
        },
        "Maps");
    VL_Tutorials::nextStepOnClick(*layers);
}

void buildGlobeControls() {
    plat::SceneObject* root = overlayCanvas(kGlobeControlsObject, kControlsSortingOrder);

    // The right-hand buttons sit at 12, 64 and 116 from the bottom: 44 for the button plus a gap
    // of 8. Share and Help on the left use the same step of 52, at -100 and -152. A change of
    // kButtonSize calls for new offsets.
    plat::ui::Button* follow = button("FollowBtn", root, {1, 0}, {-12, 116}, {});
    // The switcher lives on the button it serves, so the button is made first without an action
    // and gets its listener once the component exists.
    auto* switcher = follow->sceneObject().addComponent<KaltoCameraFollowSwitcher>();
    switcher->FreeIcon = drawnIcon("FollowFree", [](float u, float v) { return ring(u, v, 0.7f, 0.18f); });
    // The same ring as the free icon with a filled dot of radius 0.3, since 0.3 squared is 0.09.
    switcher->followIcon = drawnIcon(
        "Follow", [](float u, float v) { return ring(u, v, 0.7f, 0.18f) || u * u + v * v < 0.09f; });
    // Adds an arrowhead to the ring: at v = -0.2 it is 0.4 wide to each side, and it narrows to a
    // point at v = 0.6.
    switcher->followHeadingIcon = drawnIcon("FollowHeading", [](float u, float v) {
        return ring(u, v, 0.7f, 0.18f) || (v > -0.2f && std::fabs(u) < (0.6f - v) * 0.5f && v < 0.6f);
    });
    follow->onClick().addListener(bind(plat::Handle<KaltoCameraFollowSwitcher>(switcher),
                                       &KaltoCameraFollowSwitcher::switchCameraModes));

    plat::ui::Button* compass = button("CompassBtn", root, {1, 0}, {-12, 64}, {});
    // The compass keeps one sprite, set directly on its image: a thin ring and a needle that
    // starts 0.28 wide to each side at the middle and ends in a point at v = 0.8.
    compass->sceneObject().getComponent<plat::ui::Image>()->setSprite(
        drawnIcon("Compass", [](float u, float v) {
            return ring(u, v, 0.9f, 0.12f) || (v > 0 && std::fabs(u) < (0.8f - v) * 0.35f);
        }));
    auto* heading = compass->sceneObject().addComponent<KaltoHeadingButton>();
    compass->onClick().addListener(
        bind(plat::Handle<KaltoHeadingButton>(heading), &KaltoHeadingButton::headNorth));

    plat::ui::Button* flat = button("2DBtn", root, {1, 0}, {-12, 12}, {});
    auto* view = flat->sceneObject().addComponent<VL_2DBtnHandler>();
    // The handler gets the image and both icons, a flat bar and a slanted one, so that it can show
    // either of them on the same button.
    view->btnImage = flat->sceneObject().getComponent<plat::ui::Image>();
    view->Icon2D =
        drawnIcon("Icon2D", [](float u, float v) { return std::fabs(u) < 0.7f && std::fabs(v) < 0.12f; });
    view->Icon3D = drawnIcon(
        "Icon3D", [](float u, float v) { return std::fabs(u) < 0.6f && std::fabs(v - u * 0.5f) < 0.12f; });
    flat->onClick().addListener(bind(plat::Handle<VL_2DBtnHandler>(view), &VL_2DBtnHandler::ToggleViewMode));

    // Placed on the canvas root rather than on the share button, so the component does not depend
    // on that button staying active.
    auto* share = root->addComponent<VL_ShareScreenShot>();
    button("ShareBtn", root, {0, 1}, {12, -100},
           bind(plat::Handle<VL_ShareScreenShot>(share), &VL_ShareScreenShot::ShareScreenShotUsingShareSheet),
           "Share");
    button(
        "HelpBtn", root, {0, 1}, {12, -152},
        [] {
            if (auto* views = Vallora_AppViewManager::Instance()) views->switch2View(kHelpCenterView);
        },
        "?");

    buildRoutesAndLayers(root);
}

// The tour overlay: a dark layer over everything with the highlight frame, the hole that lets
// clicks through, and the tooltip, all hidden until a tour starts.
void buildTourOverlay() {
    plat::SceneObject* root = overlayCanvas(kTourOverlayObject, kTourSortingOrder);
    // The tour controller sits on the root and not on the container, so hiding the container does
    // not switch the controller off with it.
    auto* tours = placeService<VL_Tutorials>(*root);
    plat::RectTransform* container = plat::createUiObject("Container", root);
    container->setAnchors({0, 0}, {1, 1});
    container->setSizeDelta({0, 0});
    container->sceneObject().addComponent<plat::ui::Image>()->setColor({0, 0, 0, 0.55f});
    plat::RectTransform* focus =
        uib::rect("Focus", &container->sceneObject(), {0.5f, 0.5f}, {60, 60}, {0, 0});
    auto* frame = focus->sceneObject().addComponent<plat::ui::Image>();
    frame->setColor({1, 0.85f, 0.3f, 0.45f});
    // The frame is only decoration and must not take clicks meant for what it surrounds.
    frame->setRaycastTarget(false);
    plat::RectTransform* mask = uib::rect("Mask", &container->sceneObject(), {0.5f, 0.5f}, {58, 58}, {0, 0});
    // Alpha 0 keeps this rectangle invisible; the visible highlight is the frame, which is 2
    // larger each way.
    mask->sceneObject().addComponent<plat::ui::Image>()->setColor({1, 1, 1, 0.f});
    plat::RectTransform* tip =
        uib::rect("ToolTip", &container->sceneObject(), {0.5f, 0.5f}, {260, 64}, {0, 0});
    tip->setPivot({0.5f, 0.5f});
    auto* tipBg = tip->sceneObject().addComponent<plat::ui::Image>();
    // Neither the tooltip's background nor its label takes the pointer, so the tooltip itself
    // blocks no click.
    tipBg->setRaycastTarget(false);
    tip->sceneObject().addComponent<UIStyleLoader>()->styleIds = {"TourTooltipPanel"};
    plat::ui::Text* tipText = label(&tip->sceneObject(), "", 15);
    tipText->sceneObject().addComponent<UIStyleLoader>()->styleIds = {"TourTooltip"};

    // The controller works on these exact objects, so a new part of the overlay has to be handed
    // over here as well.
    tours->container = &container->sceneObject();
    tours->focus = frame;
    tours->mask = mask;
    tours->toolTipPanel = tip;
    tours->toolTipText = tipText;
}

// P must have a value field that V converts to. The component kind and the property name are
// strings, so a typing error in them still compiles.
template <typename P, typename V>
void property(plat::SceneObject& style, const char* kind, const char* name, V value) {
    auto* p = style.addComponent<P>();
    p->targetComponentType = kind;
    p->propName = name;
    p->value = value;
}

// The theme: styles asked for by the buttons and the tour's tooltip.
void buildTheme() {
    plat::SceneObject* theme = plat::SceneObject::create("Theme");
    placeService<UITheme>(*theme);
    // Makes one child of the theme per style, named by its id. The UIElementStyle is added first
    // and the properties then go on the same object.
    auto style = [theme](const char* id) {
        plat::SceneObject* s = plat::SceneObject::create(id, theme);
        s->addComponent<UIElementStyle>();
        return s;
    };
    plat::SceneObject* globeButton = style("GlobeButton");
    property<UIColorProperty>(*globeButton, "Image", "color", plat::Color{0.13f, 0.16f, 0.21f, 0.88f});
    plat::SceneObject* tooltip = style("TourTooltip");
    property<UIColorProperty>(*tooltip, "Text", "color", plat::Color{0.1f, 0.1f, 0.12f, 1});
    // Equals the size buildTourOverlay gives the label, so the tooltip text does not change size
    // when the style is applied; change the two together.
    property<UIIntProperty>(*tooltip, "Text", "fontSize", 15);
    plat::SceneObject* tooltipPanel = style("TourTooltipPanel");
    property<UIColorProperty>(*tooltipPanel, "Image", "color", plat::Color{1, 1, 1, 0.96f});
}

// A centred panel of buttons in a view of its own.
void buildButtonView(
    plat::SceneObject& root, const char* title,
    std::initializer_list<std::pair<const char*, std::function<void(plat::SceneObject&)>>> buttons) {
    // The canvas is created on its own and then moved under the template's root, where it becomes
    // the first child if the root was empty. The two builders below rely on that.
    plat::SceneObject* view = overlayCanvas("Content", kViewsSortingOrder);
    view->setParent(&root, false);
    // The height grows by 48 per button: 262 for the four of the help view, 166 for the two of the
    // review view.
    plat::RectTransform* panel = uib::rect("Panel", view, {0.5f, 0.5f},
                                           {300, 70.f + 48.f * static_cast<float>(buttons.size())}, {0, 0});
    panel->sceneObject().addComponent<plat::ui::Image>()->setColor({0.97f, 0.97f, 0.98f, 0.98f});
    plat::RectTransform* heading = uib::rect("Title", &panel->sceneObject(), {0.5f, 1}, {280, 40}, {0, -8});
    label(&heading->sceneObject(), title, 18)->setColor({0.1f, 0.1f, 0.12f, 1});
    float y = -56;
    // Buttons go down from -56 in steps of 48, so four of them sit at -56, -104, -152 and -200
    // with gaps of 8. The name serves as both object name and caption, so rewording a caption also
    // renames the object.
    for (const auto& [name, action] : buttons) {
        plat::ui::Button* b = button(name, &panel->sceneObject(), {0.5f, 1}, {0, y}, {}, name, {260, 40});
        plat::Handle<plat::SceneObject> viewH(view);
        // A copy of its own for the listener: the list and its functions belong to the caller's
        // expression and are gone once the view is built.
        auto act = action;
        b->onClick().addListener([viewH, act] {
            if (auto* v = viewH.get()) act(*v);
        });
        y -= 48;
    }
}

// Looks for T on the view at the moment of the press, not when the button is made, because the
// controller is added only after the buttons. If the view has no T, the press does nothing.
template <typename T>
std::function<void(plat::SceneObject&)> call(void (T::*fn)()) {
    return [fn](plat::SceneObject& view) {
        if (T* t = view.getComponent<T>()) (t->*fn)();
    };
}

void buildHelpCenterView(plat::SceneObject& root) {
    buildButtonView(root, "Help",
                    {{"Messenger", call(&VL_HelpCenterCtrl::messenger)},
                     {"Email", call(&VL_HelpCenterCtrl::email)},
                     {"Report", call(&VL_HelpCenterCtrl::sendReport)},
                     {"Close", call(&VL_HelpCenterCtrl::quit)}});
    // child(0) is the canvas buildButtonView has just made, and call searches that same object. On
    // any other object the controller would not be found and the buttons would stay silent.
    root.child(0)->addComponent<VL_HelpCenterCtrl>();
}

void buildAskForReviewView(plat::SceneObject& root) {
    buildButtonView(root, "Enjoying the map?",
                    {{"Rate", call(&VL_AskForReviewMessageCtrl::Rate)},
                     {"Later", call(&VL_AskForReviewMessageCtrl::quit)}});
    // Same order as in the help view: buttons first, then the controller on the canvas they pass
    // to their actions.
    root.child(0)->addComponent<VL_AskForReviewMessageCtrl>();
}

} // namespace

// Makes the two names known as templates. buildMapGuides lists the same names with the view
// manager, and the help button switches to one of them.
void registerMapGuideTemplates() {
    plat::registerTemplate(kHelpCenterView, buildHelpCenterView);
    plat::registerTemplate(kAskForReviewView, buildAskForReviewView);
}

void buildMapGuides() {
    buildGlobeControls();
    buildTourOverlay();
    plat::SceneObject* services = plat::SceneObject::create("UsageServices");
    placeService<VL_SessionLengthTrackingService>(*services);
    services->addComponent<VL_RateMyApp>();
    // The view manager has to exist by now. Without it the views are left out with no message, and
    // nothing adds them later in this function.
    if (auto* views = Vallora_AppViewManager::Instance())
        for (const char* name : {kHelpCenterView, kAskForReviewView}) {
            VL_AppView v;
            v.viewTemplate = name;
            views->AppViews.push_back(std::move(v));
        }
    // Last, so that its start themes everything built above.
    buildTheme();
}

} // namespace vallora
