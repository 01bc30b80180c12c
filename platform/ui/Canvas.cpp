/*
 * Places root canvases, lays out their trees and sorts them for drawing. A layout pass starts at
 * each root canvas, puts a screen-space one at the middle of the screen and walks down its rect
 * transforms, so nested canvases are laid out as part of their root's tree. The drawing order here
 * and the hit order in the event system use the same keys in opposite directions and have to
 * change together.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/LayoutController.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace plat {

void Canvas::awake() {
    if (!getComponent<RectTransform>()) addComponent<RectTransform>();
    EventSystem::current(world());
    placeScreenRoot();
}

void Canvas::setRenderMode(RenderMode m) {
    renderMode_ = m;
    placeScreenRoot();
    if (auto* rt = getComponent<RectTransform>()) rt->syncTransform(true);
}

void Canvas::setScaleFactor(float s) {
    // The floor keeps the division in screenSizeInUnits() away from zero; zero, negative and NaN
    // factors all end up as 1e-4.
    scaleFactor_ = s > 1e-4f ? s : 1e-4f;
    placeScreenRoot();
    if (auto* rt = getComponent<RectTransform>()) rt->syncTransform(true);
}

bool Canvas::isRootCanvas() const {
    for (SceneObject* o = sceneObject().parent(); o; o = o->parent())
        if (o->getComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    // The walk goes on to the top and overwrites found at each canvas, so the outermost one wins;
    // a canvas without one above it returns itself.
    Canvas* found = this;
    for (SceneObject* o = sceneObject().parent(); o; o = o->parent())
        if (Canvas* c = o->getComponent<Canvas>()) found = c;
    return found;
}

Vector2 Canvas::screenSizeInUnits() const {
    const Screen& s = world().screen();
    return Vector2{static_cast<float>(s.width), static_cast<float>(s.height)} / scaleFactor_;
}

std::optional<Vector3> Canvas::worldToScreenPoint(const Vector3& p) const {
    if (isScreenSpace()) return Vector3{p.x, p.y, 0.f};
    if (worldCamera_) return worldCamera_(p);
    // Uses find and not current, so that a mere query does not create an event system.
    if (EventSystem* es = EventSystem::find(world()); es && es->worldCamera()) return es->worldCamera()(p);
    return std::nullopt;
}

void Canvas::placeScreenRoot() {
    // A nested canvas is placed by its parent's layout, and a world-space one by its own
    // Transform.
    if (!isScreenSpace() || !isRootCanvas()) return;
    const Screen& s = world().screen();
    // World units are pixels here: on a 1920 x 1080 screen with factor 2 the object sits at (960,
    // 540), and its 960 x 540 units, scaled by 2, cover the screen.
    transform().setPosition({0.5f * static_cast<float>(s.width), 0.5f * static_cast<float>(s.height), 0.f});
    transform().setRotation(identityQuat());
    transform().setLocalScale({scaleFactor_, scaleFactor_, scaleFactor_});
}

namespace {

// Works top down, because a child's rectangle depends on its parent's. An object's own size is
// settled first, then its controllers arrange the children by that size, and its Transform is
// written before the walk goes deeper.
void layoutTree(RectTransform& rt) {
    SceneObject& o = rt.sceneObject();
    auto controllers = o.getComponents<LayoutController>();
    for (LayoutController* c : controllers)
        if (auto* comp = dynamic_cast<Component*>(c); comp && comp->isActiveAndEnabled()) c->setLayoutSelf();
    for (LayoutController* c : controllers)
        if (auto* comp = dynamic_cast<Component*>(c); comp && comp->isActiveAndEnabled())
            c->setLayoutChildren();
    rt.syncTransform(false);
    for (std::size_t i = 0; i < o.childCount(); ++i) {
        SceneObject* child = o.child(i);
        if (!child->activeInHierarchy()) continue;
        if (auto* crt = child->getComponent<RectTransform>()) layoutTree(*crt);
    }
}

// A higher rank is drawn later and so lies in front.
int modeRank(RenderMode m) {
    switch (m) {
    case RenderMode::WorldSpace:
        return 0;
    case RenderMode::ScreenSpaceCamera:
        return 1;
    case RenderMode::ScreenSpaceOverlay:
        return 2;
    }
    return 2;
}

} // namespace

void Canvas::forceUpdateCanvases(World& w) {
    for (Canvas* c : w.findObjectsOfType<Canvas>()) {
        if (!c->isRootCanvas()) continue;
        c->placeScreenRoot();
        if (auto* rt = c->getComponent<RectTransform>()) layoutTree(*rt);
    }
}

void Canvas::forceUpdateCanvases() {
    forceUpdateCanvases(World::current());
}

std::vector<Canvas*> Canvas::canvasesInDrawOrder(World& w) {
    struct Entry {
        Canvas* canvas;
        float distance;
    };
    std::vector<Entry> list;
    for (Canvas* c : w.findObjectsOfType<Canvas>()) {
        if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        // Stays 0 when no camera projects the canvas, which puts it after the farther world-space
        // canvases of its sorting order.
        float d = 0;
        if (!c->isScreenSpace())
            if (auto p = c->worldToScreenPoint(c->transform().position())) d = p->z;
        list.push_back({c, d});
    }
    // Back to front; for equal keys the one created first is drawn first.
    std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
        int ra = modeRank(a.canvas->renderMode()), rb = modeRank(b.canvas->renderMode());
        if (ra != rb) return ra < rb;
        if (a.canvas->sortingOrder() != b.canvas->sortingOrder())
            return a.canvas->sortingOrder() < b.canvas->sortingOrder();
        return a.distance > b.distance; // far world-space canvases first
    });
    std::vector<Canvas*> out;
    out.reserve(list.size());
    for (auto& e : list)
        out.push_back(e.canvas);
    return out;
}

} // namespace plat
