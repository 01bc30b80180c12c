#pragma once
// The rectangle of a UI element, placed in its parent's rectangle by anchors, pivot, anchored
// position and size delta. A UI element is a scene object with a RectTransform; its children are
// drawn after it (later siblings in front).
//
// Geometry is always derived from these values and from the parent's rectangle, never from the
// object's Transform position: the RectTransform drives the Transform (local position written by
// every setter and by each layout pass), while local scale and rotation are read from the
// Transform. A root canvas in screen space is sized to the screen by its Canvas.
//
// Units: a screen-space canvas maps canvas units to pixels through its scale factor; screen
// coordinates are pixels with the origin at the bottom-left corner.
#include "platform/core/Component.h"
#include "platform/math/MathTypes.h"
#include "platform/ui/Rect.h"

#include <array>
#include <optional>
#include <string>

namespace plat {

class Canvas;
class SceneObject;

class RectTransform final : public Component {
public:
    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void setAnchorMin(Vector2 v);
    void setAnchorMax(Vector2 v);
    void setAnchors(Vector2 mn, Vector2 mx);
    void setPivot(Vector2 v);
    void setAnchoredPosition(Vector2 v);
    void setSizeDelta(Vector2 v);
    // Sets the size delta so that the rectangle gets this size with the current anchors.
    void setSize(Vector2 size);

    Vector3 localScale() const;
    void setLocalScale(const Vector3& s);
    Quaternion localRotation() const;
    void setLocalRotation(const Quaternion& q);
    void setLocalEulerAngles(const Vector3& degrees) { setLocalRotation(euler(degrees)); }

    // The pivot in the parent's space; setting it moves the anchored position (and the local z).
    Vector3 localPosition() const;
    void setLocalPosition(const Vector3& p);
    // The pivot in world space (screen pixels for a screen-space canvas).
    Vector3 position() const { return transformPoint({0, 0, 0}); }
    void setPosition(const Vector3& world);

    // The rectangle in its own space (the pivot is the origin).
    ui::Rect rect() const;
    float width() const { return rect().width; }
    float height() const { return rect().height; }
    // The same, given the parent's rectangle (for traversals that carry it down).
    ui::Rect rectIn(const ui::Rect& parentRect) const;
    Vector3 localPositionIn(const ui::Rect& parentRect) const;
    Matrix4x4 localMatrixIn(const ui::Rect& parentRect) const;

    // Own space to world space.
    Matrix4x4 localToWorld() const;
    Vector3 transformPoint(const Vector3& local) const;
    Vector3 inverseTransformPoint(const Vector3& world) const;

    // Corners in the order bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> localCorners() const;
    std::array<Vector3, 4> worldCorners() const;
    // Corners on the screen as the root canvas draws them; empty when the canvas cannot project
    // them (a world-space canvas without a camera, or a corner behind the camera).
    std::optional<std::array<Vector2, 4>> screenCorners() const;
    // A screen point in this rectangle's own space (screen-space canvases only).
    std::optional<Vector2> screenPointToLocal(Vector2 screen) const;
    bool containsScreenPoint(Vector2 screen) const;

    // The RectTransform of the parent object, or null.
    RectTransform* parentRectTransform() const;
    // The outermost canvas this element belongs to (itself included), or null.
    Canvas* rootCanvas() const;

    // Places the element at an offset from its parent's top-left corner (x right, y down), with
    // top-left anchors: how layout groups position their children.
    void placeFromTopLeft(Vector2 offset, Vector2 size);

    // Writes the derived local position into the object's Transform, for this element and, when
    // `children`, for every element below it.
    void syncTransform(bool children);

private:
    // A root canvas in screen space: sized and placed by the screen, not by anchors.
    const Canvas* screenRootCanvas() const;
    void changed(bool sizeOrAnchors);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{0, 0};
    Vector2 sizeDelta_{100, 100};
};

// A new UI element: a scene object with a RectTransform, on its parent's layer (UI at the root),
// under `parent` or at the root of the active scene.
RectTransform* createUiObject(std::string name, SceneObject* parent = nullptr);
inline RectTransform* createUiObject(std::string name, RectTransform* parent) {
    return createUiObject(std::move(name), parent ? &parent->sceneObject() : nullptr);
}

// Whether `p` lies in the convex quadrilateral `q` (edges included, either winding).
bool quadContains(const std::array<Vector2, 4>& q, Vector2 p);

} // namespace plat
