/*
 * Computes the rectangle and placement of UI elements from anchors, pivot, size delta and anchored
 * position. Nothing derived is cached here: rect() and localToWorld() work up the parent chain on
 * each call, down to the screen size for a screen-space root canvas. Setters store their value and
 * then call changed(), and syncTransform copies the resulting position into the plain Transform,
 * for the children too when their reference rectangle may have moved. Corner and hit-test methods
 * build on localToWorld().
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/Layers.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace plat {

namespace {
// Each axis has its own blend factor, as the pivot may differ in x and y.
Vector2 lerp2(Vector2 a, Vector2 b, Vector2 t) {
    return a + (b - a) * t;
}
} // namespace

// ---------------------------------------------------------------- values

void RectTransform::setAnchorMin(Vector2 v) {
    anchorMin_ = v;
    changed(true);
}
void RectTransform::setAnchorMax(Vector2 v) {
    anchorMax_ = v;
    changed(true);
}
// Sets both anchors before the one sync, so the subtree is walked once and never sees a
// half-changed pair.
void RectTransform::setAnchors(Vector2 mn, Vector2 mx) {
    anchorMin_ = mn;
    anchorMax_ = mx;
    changed(true);
}
void RectTransform::setPivot(Vector2 v) {
    pivot_ = v;
    // The rectangle is measured from the pivot, so moving the pivot shifts the children's
    // reference points even at an unchanged size.
    changed(true);
}
void RectTransform::setAnchoredPosition(Vector2 v) {
    anchoredPosition_ = v;
    // A move leaves the element's own rectangle as it was, so the children's local positions still
    // hold.
    changed(false);
}
void RectTransform::setSizeDelta(Vector2 v) {
    sizeDelta_ = v;
    changed(true);
}
void RectTransform::setSize(Vector2 size) {
    RectTransform* p = parentRectTransform();
    Vector2 pSize = p ? p->rect().size() : Vector2{0, 0};
    // Takes off the part that the anchors already give: for a width of 150 in a parent 200 wide
    // with anchors 0 to 0.5, the delta is 50. The size holds for the parent's present size; with
    // stretched anchors it changes again when the parent does.
    setSizeDelta(size - pSize * (anchorMax_ - anchorMin_));
}

Vector3 RectTransform::localScale() const {
    return transform().localScale();
}
void RectTransform::setLocalScale(const Vector3& s) {
    transform().setLocalScale(s);
}
Quaternion RectTransform::localRotation() const {
    return transform().localRotation();
}
void RectTransform::setLocalRotation(const Quaternion& q) {
    transform().setLocalRotation(q);
}

void RectTransform::changed(bool sizeOrAnchors) {
    syncTransform(sizeOrAnchors);
}

// ---------------------------------------------------------------- hierarchy

RectTransform* RectTransform::parentRectTransform() const {
    // Looks at the direct parent only. Below a plain object the anchors therefore act on an empty
    // rectangle and the size is just sizeDelta.
    SceneObject* p = sceneObject().parent();
    return p ? p->getComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* found = nullptr;
    // Goes on to the top, so the outermost canvas wins over nested ones.
    for (SceneObject* o = &sceneObject(); o; o = o->parent())
        if (Canvas* c = o->getComponent<Canvas>()) found = c;
    return found;
}

const Canvas* RectTransform::screenRootCanvas() const {
    const Canvas* c = sceneObject().getComponent<Canvas>();
    return (c && c->isScreenSpace() && c->isRootCanvas()) ? c : nullptr;
}

// ---------------------------------------------------------------- geometry

ui::Rect RectTransform::rectIn(const ui::Rect& parentRect) const {
    // A screen-space root takes its size from the screen, centred on its origin; its anchors,
    // pivot and size delta don't count.
    if (const Canvas* c = screenRootCanvas()) {
        Vector2 s = c->screenSizeInUnits();
        return {-0.5f * s.x, -0.5f * s.y, s.x, s.y};
    }
    Vector2 size = parentRect.size() * (anchorMax_ - anchorMin_) + sizeDelta_;
    // Local coordinates start at the pivot: a 100 by 40 element with its pivot at the centre has
    // its lower-left corner at (-50, -20).
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

ui::Rect RectTransform::rect() const {
    RectTransform* p = parentRectTransform();
    return rectIn(p ? p->rect() : ui::Rect{});
}

Vector3 RectTransform::localPositionIn(const ui::Rect& parentRect) const {
    // The reference point lies between the anchors at the pivot's fraction. In a parent spanning
    // -100 to 100, anchors 0 and 1 with pivot 0.25 give x = -50. setLocalPosition subtracts the
    // same point, so the two formulas must stay in step.
    Vector2 ref = parentRect.min() + parentRect.size() * lerp2(anchorMin_, anchorMax_, pivot_);
    Vector2 p = ref + anchoredPosition_;
    return {p.x, p.y, transform().localPosition().z};
}

Vector3 RectTransform::localPosition() const {
    RectTransform* p = parentRectTransform();
    return localPositionIn(p ? p->rect() : ui::Rect{});
}

Matrix4x4 RectTransform::localMatrixIn(const ui::Rect& parentRect) const {
    return trs(localPositionIn(parentRect), localRotation(), localScale());
}

void RectTransform::setLocalPosition(const Vector3& p) {
    RectTransform* parent = parentRectTransform();
    ui::Rect pr = parent ? parent->rect() : ui::Rect{};
    Vector2 ref = pr.min() + pr.size() * lerp2(anchorMin_, anchorMax_, pivot_);
    anchoredPosition_ = Vector2{p.x, p.y} - ref;
    // The depth has no field here and lives in the Transform. It must be stored before changed(),
    // because the sync reads it back through localPositionIn.
    Vector3 lp = transform().localPosition();
    lp.z = p.z;
    transform().setLocalPosition(lp);
    changed(false);
}

Matrix4x4 RectTransform::localToWorld() const {
    if (const Canvas* c = screenRootCanvas()) {
        // World units of a screen canvas are pixels: on a 1920 by 1080 screen with scale factor 2,
        // the origin is at (960, 540) and one unit covers 2 pixels.
        const Screen& s = world().screen();
        float f = c->scaleFactor();
        return trs({0.5f * static_cast<float>(s.width), 0.5f * static_cast<float>(s.height), 0.f},
                   identityQuat(), {f, f, f});
    }
    if (const Canvas* c = sceneObject().getComponent<Canvas>(); c && c->isRootCanvas())
        return transform().localToWorldMatrix(); // a world-space root: placed in the 3D scene
    // The parent's rectangle is needed as well as its matrix, since the anchors refer to it.
    if (RectTransform* p = parentRectTransform()) return p->localToWorld() * localMatrixIn(p->rect());
    Matrix4x4 local = localMatrixIn(ui::Rect{});
    if (Transform* pt = transform().parent()) return pt->localToWorldMatrix() * local;
    return local;
}

Vector3 RectTransform::transformPoint(const Vector3& local) const {
    return plat::transformPoint(localToWorld(), local);
}

Vector3 RectTransform::inverseTransformPoint(const Vector3& world) const {
    return plat::transformPoint(glm::inverse(localToWorld()), world);
}

// Brings the point into the parent's space, as setLocalPosition expects; without a parent the two
// spaces are the same.
void RectTransform::setPosition(const Vector3& worldPos) {
    Vector3 local;
    if (RectTransform* p = parentRectTransform())
        local = p->inverseTransformPoint(worldPos);
    else if (Transform* pt = transform().parent())
        local = pt->inverseTransformPoint(worldPos);
    else
        local = worldPos;
    setLocalPosition(local);
}

std::array<Vector3, 4> RectTransform::localCorners() const {
    ui::Rect r = rect();
    // Lower left, upper left, upper right, lower right: going round the outline is what
    // quadContains relies on.
    return {Vector3{r.x, r.y, 0}, Vector3{r.x, r.yMax(), 0}, Vector3{r.xMax(), r.yMax(), 0},
            Vector3{r.xMax(), r.y, 0}};
}

std::array<Vector3, 4> RectTransform::worldCorners() const {
    Matrix4x4 m = localToWorld();
    auto c = localCorners();
    for (auto& p : c)
        p = plat::transformPoint(m, p);
    return c;
}

std::optional<std::array<Vector2, 4>> RectTransform::screenCorners() const {
    Canvas* canvas = rootCanvas();
    if (!canvas) return std::nullopt;
    std::array<Vector2, 4> out;
    auto w = worldCorners();
    for (int i = 0; i < 4; ++i) {
        auto s = canvas->worldToScreenPoint(w[static_cast<std::size_t>(i)]);
        // One corner that can't be projected voids the whole result, so containsScreenPoint
        // reports no hit.
        if (!s) return std::nullopt;
        out[static_cast<std::size_t>(i)] = {s->x, s->y};
    }
    return out;
}

std::optional<Vector2> RectTransform::screenPointToLocal(Vector2 screen) const {
    Canvas* canvas = rootCanvas();
    if (!canvas || !canvas->isScreenSpace()) return std::nullopt;
    // Intersect the screen ray (parallel to z) with the element's plane.
    Matrix4x4 inv = glm::inverse(localToWorld());
    Vector3 a = plat::transformPoint(inv, {screen.x, screen.y, 0.f});
    Vector3 b = plat::transformPoint(inv, {screen.x, screen.y, 1.f});
    float dz = b.z - a.z;
    // The element is seen edge-on, so the ray has no single crossing point with its plane.
    if (std::fabs(dz) < 1e-6f) return std::nullopt;
    // Finds where local z is 0: depths 2 and 1 at the two ray points give t = 2, and 2 - 1 * 2 =
    // 0.
    float t = -a.z / dz;
    Vector3 p = a + (b - a) * t;
    return Vector2{p.x, p.y};
}

bool RectTransform::containsScreenPoint(Vector2 screen) const {
    auto q = screenCorners();
    return q && quadContains(*q, screen);
}

void RectTransform::placeFromTopLeft(Vector2 offset, Vector2 size) {
    anchorMin_ = {0, 1};
    anchorMax_ = {0, 1};
    sizeDelta_ = size;
    // The offset runs down from the parent's top-left corner while y grows upwards, hence the
    // minus signs. Offset (10, 20) and size (100, 40) with a centred pivot give (60, -40).
    anchoredPosition_ = {offset.x + pivot_.x * size.x, -offset.y - (1.f - pivot_.y) * size.y};
    changed(true);
}

void RectTransform::syncTransform(bool children) {
    const Canvas* own = sceneObject().getComponent<Canvas>();
    // A root canvas keeps its own Transform position, which localToWorld() uses for a world-space
    // root.
    if (!(own && own->isRootCanvas())) transform().setLocalPosition(localPosition());
    if (!children) return;
    SceneObject& o = sceneObject();
    // The walk stops at a child without a RectTransform, as elements below it don't depend on this
    // rectangle.
    for (std::size_t i = 0; i < o.childCount(); ++i)
        if (auto* rt = o.child(i)->getComponent<RectTransform>()) rt->syncTransform(true);
}

// ---------------------------------------------------------------- helpers

RectTransform* createUiObject(std::string name, SceneObject* parent) {
    SceneObject* o = SceneObject::create(std::move(name), parent);
    o->setLayer(parent ? parent->layer() : layers::UI);
    return o->addComponent<RectTransform>();
}

bool quadContains(const std::array<Vector2, 4>& q, Vector2 p) {
    // The box test is needed for collapsed quads: with all corners on one point every edge below
    // is skipped, and any point would count as inside.
    Vector2 mn = q[0], mx = q[0];
    for (const Vector2& c : q) {
        mn = glm::min(mn, c);
        mx = glm::max(mx, c);
    }
    constexpr float tol = 1e-3f; // pixels: keeps edges inclusive despite rounding
    if (p.x < mn.x - tol || p.y < mn.y - tol || p.x > mx.x + tol || p.y > mx.y + tol) return false;
    int sign = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        Vector2 a = q[i], b = q[(i + 1) % 4];
        Vector2 e = b - a;
        float len = glm::length(e);
        if (len < 1e-6f) continue;
        float d = (e.x * (p.y - a.y) - e.y * (p.x - a.x)) / len; // signed distance to the edge line
        // Too close to the edge line to tell a side, so this edge has no say.
        if (std::fabs(d) <= tol) continue;
        int s = d > 0 ? 1 : -1;
        // Inside a convex quad the point is on the same side of every edge. The first clear side
        // sets the sign, so both directions of travel work, also for mirrored elements.
        if (sign == 0)
            sign = s;
        else if (s != sign)
            return false;
    }
    return true;
}

} // namespace plat
