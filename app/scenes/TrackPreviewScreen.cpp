/*
 * Builds the track preview in two halves: a service with a shadow disc and its labels, and a view
 * with a veil and the standard, save, statistics and share panels, run by one VL_TrackPreviewCtrl.
 * buildTrackPreview runs with the scene and queues the view; the template registered beforehand
 * then builds it. buildView makes the widgets and writes pointers to them into the controller's
 * fields, while button presses go back through a handle to the controller's methods. A separate
 * camera, placed far from the globe, renders the picture for sharing.
 */
#include "app/scenes/TrackPreviewScreen.h"

#include "app/Vallora_AppViewManager.h"
#include "app/scenes/UiBuild.h"
#include "engine/core/KaltoSingleton.h"
#include "platform/core/Handle.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LineChart.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "tracks/VL_TrackPreviewCtrl.h"
#include "tracks/VL_TrackPreviewService.h"

#include <cmath>
#include <functional>

namespace vallora {
namespace {

using Action = void (VL_TrackPreviewCtrl::*)();

// The culling mask set up in MapScene.cpp takes out just the see-through layer and so does not
// exclude this one; the distance below is what keeps the quad out of the map's picture.
constexpr int kShareCompositionLayer = 31;
// A float of this size moves in steps of 2, so the quad's offset of 100 from the camera is still
// held exactly.
constexpr float kCompositionDistance = 2e7f; // metres: beyond any far plane of the globe camera
constexpr float kCompositionSize = 100.f;    // metres across the share camera's view

// A unit square facing the share camera from both sides.
std::shared_ptr<plat::Mesh> compositionQuad() {
    auto mesh = std::make_shared<plat::Mesh>();
    mesh->setVertices({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}});
    mesh->setUV({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // Both triangles are listed in both windings, such as 0, 1, 2 and again 0, 2, 1, so back-face
    // culling cannot hide the quad.
    mesh->setTriangles({0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2});
    mesh->recalculateBounds();
    return mesh;
}

// A round sprite: the shadow disc (dark, see-through) or the centre icon.
std::shared_ptr<plat::Sprite> discSprite(std::uint8_t shade, std::uint8_t alpha) {
    constexpr int kSize = 64;
    // The whole square gets the shade with zero alpha, and the loop raises the alpha inside the
    // circle. With one colour throughout, smoothing at the rim blends the alpha and brings in no
    // other colour.
    auto tex = plat::SpriteTexture::solid(kSize, kSize, shade, shade, shade, 0);
    tex->name = "TrackPreviewDisc";
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - kSize / 2.f,
                        dy = static_cast<float>(y) + 0.5f - kSize / 2.f;
            if (std::sqrt(dx * dx + dy * dy) <= kSize / 2.f)
                tex->rgba[(static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 4 + 3] =
                    alpha;
        }
    return plat::Sprite::create(tex);
}

// The disc is one unit wide: the service scales it to the clip sphere's diameter.
void buildShadow(VL_TrackPreviewService& service) {
    plat::RectTransform* disc = plat::createUiObject("TrackPreviewShadow");
    // With a width of one unit, the sizes below are fractions of the diameter, down to the logo's
    // font size of 0.04; a change here means changing those too.
    disc->setSize({1, 1});
    disc->sceneObject().setLayer(plat::layers::NonBlockingUI);
    auto* image = disc->sceneObject().addComponent<plat::ui::Image>();
    image->setSprite(discSprite(0, 110));
    image->setRaycastTarget(false);
    auto label = [disc](const char* name) {
        plat::RectTransform* r = plat::createUiObject(name, disc);
        r->setSize({1, 0.2f});
        auto* t = r->sceneObject().addComponent<plat::ui::Text>();
        t->setColor({1, 1, 1, 1});
        t->setAlignment(plat::ui::TextAnchor::MiddleCenter);
        t->setRaycastTarget(false);
        return t;
    };
    service.distanceText = label("DistanceText");
    service.durationText = label("DurationText");
    plat::RectTransform* logo = plat::createUiObject("ValloraLogo", disc);
    logo->setSize({0.12f, 0.12f});
    logo->setLocalPosition({0, 0.25f, 0});
    auto* logoText = logo->sceneObject().addComponent<plat::ui::Text>();
    logoText->setText("Vallora");
    logoText->setFontSize(0.04f);
    logoText->setRaycastTarget(false);
    service.ValloraLogo = &logo->sceneObject();
    service.shadow = &disc->sceneObject();
    disc->sceneObject().setActive(false);
}

plat::ui::Button* actionButton(plat::SceneObject* parent, const char* name, const char* caption, float x,
                               float y, plat::Handle<VL_TrackPreviewCtrl> ctrl, Action action) {
    // The lambda keeps a handle and not the bare pointer, so a press after the controller is gone
    // does nothing.
    return uib::button(name, parent, {0, 0}, {120, 34}, {x, y}, caption, [ctrl, action] {
        if (VL_TrackPreviewCtrl* c = ctrl.get()) (c->*action)();
    });
}

// The three figures along the top centre, clear of the map's buttons in the corners.
void topFigures(plat::SceneObject* parent, const std::string& suffix, float y,
                VL_TrackPreviewCtrl::TextRef& duration, VL_TrackPreviewCtrl::TextRef& distance,
                VL_TrackPreviewCtrl::TextRef& elevation) {
    // The panels pass the suffixes 1 to 3, which keeps the object names apart. Steps of 160 with a
    // width of 150 leave a gap of 10, and the dots stand until real figures are written.
    auto figureAt = [&](const char* name, float x) {
        return uib::text(name + suffix, parent, {0.5f, 1}, {150, 26}, {x, y}, "...", 18);
    };
    duration = figureAt("Duration", -160);
    distance = figureAt("Distance", 0);
    elevation = figureAt("Elevation", 160);
}

// A statistics row in the centre column: its caption on the left, the value on the right.
plat::ui::Text* statRow(plat::SceneObject* parent, const char* name, const char* caption, float y) {
    // Caption and value are 200 wide with offsets 220 apart, which leaves 20 between the
    // right-aligned caption and the left-aligned value.
    plat::ui::Text* c =
        uib::text(std::string(name) + "Caption", parent, {0.5f, 1}, {200, 26}, {-105, y}, caption, 15);
    c->setAlignment(plat::ui::TextAnchor::MiddleRight);
    plat::ui::Text* v = uib::text(name, parent, {0.5f, 1}, {200, 26}, {115, y}, "...", 17);
    v->setAlignment(plat::ui::TextAnchor::MiddleLeft);
    return v;
}

// The controller is added before the widgets because its fields are filled as they are made.
void buildView(plat::SceneObject& root) {
    auto* ctrl = root.addComponent<VL_TrackPreviewCtrl>();
    const plat::Handle<VL_TrackPreviewCtrl> h(ctrl);
    plat::SceneObject* view = plat::SceneObject::create(kTrackPreviewView, &root);
    uib::overlayCanvas(*view, 60); // over the map's buttons and the airspace panel

    plat::ui::Image* veil = uib::fill("Background", view)->sceneObject().addComponent<plat::ui::Image>();
    veil->setColor({0, 0, 0, 0.6f});
    ctrl->Background = &veil->sceneObject();

    // Standard: the figures along the top and the actions along the bottom.
    plat::SceneObject* standard = &uib::fill("StandardPanel", view)->sceneObject();
    ctrl->StandardPanel = standard;
    topFigures(standard, "1", -12, ctrl->duration1, ctrl->distance1, ctrl->elevation1);
    struct Entry {
        const char* name;
        const char* caption;
        Action action;
    };
    const Entry actions[] = {
        {"StatsBtn", "Statistics", &VL_TrackPreviewCtrl::switchToStatsView},
        {"ShareBtn", "Share", &VL_TrackPreviewCtrl::share},
        {"ReplayBtn", "Replay", &VL_TrackPreviewCtrl::replay},
        {"ViewBtn", "View on map", &VL_TrackPreviewCtrl::viewTrack},
        {"FollowBtn", "Follow", &VL_TrackPreviewCtrl::followAsRoute},
        {"ExportBtn", "Export GPX", &VL_TrackPreviewCtrl::exportGPX},
        {"EditBtn", "Edit", &VL_TrackPreviewCtrl::editTrack},
        {"DeleteBtn", "Delete", &VL_TrackPreviewCtrl::deleteTrack},
        {"BackBtn", "Back", &VL_TrackPreviewCtrl::backToList},
    };
    for (std::size_t i = 0; i < std::size(actions); ++i) {
        // Five buttons to a row, the first row on top: entry 0 lands at (10, 50), entry 4 at (514,
        // 50) and entry 8 at (388, 10). The table can hold ten at most, because i is unsigned and
        // 1 - i / 5 would wrap round from the eleventh.
        const float x = 10.f + 126.f * static_cast<float>(i % 5),
                    y = 10.f + 40.f * static_cast<float>(1 - i / 5);
        plat::ui::Button* b =
            actionButton(standard, actions[i].name, actions[i].caption, x, y, h, actions[i].action);
        // Picked out by action and not by index, so reordering the table keeps these links right.
        // Holding the two objects lets the controller show or hide them on their own.
        if (actions[i].action == &VL_TrackPreviewCtrl::editTrack) ctrl->editTrackBtn = &b->sceneObject();
        if (actions[i].action == &VL_TrackPreviewCtrl::deleteTrack) ctrl->deleteTrackBtn = &b->sceneObject();
    }

    // Save: the figures while the track is stored, and the way on to the standard panel.
    plat::SceneObject* save = &uib::fill("SaveTrackPanel", view)->sceneObject();
    ctrl->SaveTrackPanel = save;
    uib::text("Title", save, {0.5f, 1}, {300, 30}, {0, -10}, "Track saved", 20);
    topFigures(save, "2", -48, ctrl->duration2, ctrl->distance2, ctrl->elevation2);
    actionButton(save, "ContinueBtn", "Continue", 10, 10, h, &VL_TrackPreviewCtrl::switchToStandardView);
    actionButton(save, "ShareBtn", "Share", 136, 10, h, &VL_TrackPreviewCtrl::share);

    // Statistics: eight labels, the climbing speed in its own container, and the profile.
    plat::SceneObject* stats = &uib::fill("StatsPanel", view)->sceneObject();
    ctrl->StatsPanel = stats;
    struct Label {
        const char* name;
        const char* caption;
        VL_TrackPreviewCtrl::TextRef VL_TrackPreviewCtrl::*field;
    };
    // The last column points to the controller field in which the loop stores the new value label.
    const Label labels[] = {
        {"TotalDuration", "Duration", &VL_TrackPreviewCtrl::totalDurationDisplay},
        {"TotalDistance", "Distance", &VL_TrackPreviewCtrl::totalDistanceDisplay},
        {"AverageSpeed", "Average speed", &VL_TrackPreviewCtrl::averageSpeedDisplay},
        {"ElevationGain", "Elevation gain", &VL_TrackPreviewCtrl::totalElevationGainDisplay},
        {"ElevationLoss", "Elevation loss", &VL_TrackPreviewCtrl::totalElevationLossDisplay},
        {"MinAltitude", "Lowest point", &VL_TrackPreviewCtrl::minAltDisplay},
        {"MaxAltitude", "Highest point", &VL_TrackPreviewCtrl::maxAltDisplay},
    };
    for (std::size_t i = 0; i < std::size(labels); ++i)
        ctrl->*labels[i].field =
            statRow(stats, labels[i].name, labels[i].caption, -60.f - 30.f * static_cast<float>(i));
    // Takes the row after the table, whose last label is at -60 - 30 * 6 = -240, and so sits at
    // -270. The 7 is the table's length and has to grow with it. As a container, it lets caption
    // and value be hidden together.
    plat::SceneObject* climb =
        &uib::rect("EleSpeedContainer", stats, {0.5f, 1}, {420, 30}, {0, -60.f - 30.f * 7})->sceneObject();
    ctrl->eleSpeedContainer = climb;
    ctrl->averageElevationGainSpeedDisplay = statRow(climb, "ClimbingSpeed", "Climbing speed", 0);
    plat::SceneObject* chart =
        &uib::rect("AltitudeGraph", stats, {0.5f, 0}, {440, 140}, {0, 60})->sceneObject();
    auto* graph = chart->addComponent<plat::LineChart>();
    graph->setColor({1.f, 0.55f, 0.1f, 1});
    ctrl->altitudeGraph = graph;
    actionButton(stats, "CloseBtn", "Close", 10, 10, h, &VL_TrackPreviewCtrl::switchToStandardView);

    // Share: the map picture and the four ways of sharing.
    plat::SceneObject* share = &uib::fill("SharePanel", view)->sceneObject();
    ctrl->SharePanel = share;
    plat::ui::Image* picture =
        uib::panel("MapPreview", share, {0.5f, 0.5f}, {300, 300}, {0, 40}, {1, 1, 1, 1});
    ctrl->SharePanelMapPreviewImg = picture;
    topFigures(share, "3", -12, ctrl->duration3, ctrl->distance3, ctrl->elevation3);
    actionButton(share, "LinkBtn", "Link", 10, 50, h, &VL_TrackPreviewCtrl::shareLink);
    actionButton(share, "MapBtn", "Map picture", 136, 50, h, &VL_TrackPreviewCtrl::ShareMapPreview);
    actionButton(share, "PhotoBtn", "Photo", 262, 50, h, &VL_TrackPreviewCtrl::SharePhoto);
    actionButton(share, "ScreenshotBtn", "Screenshot", 388, 50, h,
                 &VL_TrackPreviewCtrl::ShareScreenShotUsingShareSheet);
    actionButton(share, "CloseBtn", "Close", 10, 10, h, &VL_TrackPreviewCtrl::switchToStandardView);

    // The composition rendered for sharing: the picture on a quad that only the share camera sees (its
    // own layer, far beyond the globe camera's far plane), drawn into the screen's render texture
    // only while an image is shared.
    plat::SceneObject* camObj = plat::SceneObject::create("TrackPreviewRenderCamera", &root);
    camObj->transform().setPosition({0, 0, kCompositionDistance});
    auto* cam = camObj->addComponent<plat::Camera>();
    cam->setCullingMask(plat::layerBit(kShareCompositionLayer));
    cam->setClearFlags(plat::CameraClearFlags::SolidColor);
    cam->setBackgroundColor({0, 0, 0, 1});
    cam->setOrthographic(true);
    // The orthographic size is half the view's height, so 50 shows 100 metres, exactly the height
    // of the scaled quad.
    cam->setOrthographicSize(kCompositionSize / 2);
    cam->setNearClipPlane(1.f);
    // The quad stands 100 metres ahead, between the near plane at 1 and this one at 400.
    cam->setFarClipPlane(4 * kCompositionSize);
    ctrl->renderCamera = cam;
    cam->setTargetTexture(ctrl->renderTexture);
    plat::SceneObject* quad = plat::SceneObject::create("RenderBackground", camObj);
    quad->setLayer(kShareCompositionLayer);
    quad->transform().setLocalPosition({0, 0, kCompositionSize});
    quad->transform().setLocalScale(plat::Vector3(kCompositionSize));
    // The material is made for this quad alone, so a picture set on it changes no other object.
    // The unlit shader keeps scene lights from altering its colours.
    ctrl->renderBackgroundImg = quad->addComponent<plat::MeshRenderer>(
        compositionQuad(), std::make_shared<plat::Material>("Unlit/Texture"));
    camObj->setActive(false);

    // Comes last, once the fields are filled. The preview starts with nothing showing, veil
    // included, until the controller turns on what it needs.
    for (plat::SceneObject* p : {standard, save, stats, share, &veil->sceneObject()})
        p->setActive(false);
}

} // namespace

void buildTrackPreview(plat::SceneObject& root, Vallora_AppViewManager& views) {
    auto* service = placeService<VL_TrackPreviewService>(root);
    service->testIcon = discSprite(255, 255);
    buildShadow(*service);
    VL_AppView view;
    view.viewTemplate = kTrackPreviewView;
    // Has the view built at the start and not at its first opening, so its controller exists
    // early. Unlike the map's overlay in MapScene.cpp, displayOnStart is not set here.
    view.instantiateOnStart = true;
    views.AppViews.push_back(std::move(view));
}

// Has to run before the view is instantiated, since the view entry refers to the template by this
// name; registerMapScene calls it before registering the scene.
void registerTrackPreviewTemplates() {
    plat::registerTemplate(kTrackPreviewView, buildView);
}

} // namespace vallora
