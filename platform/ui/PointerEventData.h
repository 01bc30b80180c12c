#pragma once
// What the event system tells UI components about a pointer (a finger or the mouse), and the
// handler interfaces that components implement to receive it. A handler is a component that also
// derives from one of the I...Handler interfaces; events go to the first object up the parent
// chain that has an active, enabled handler of the kind.
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"
#include "platform/math/MathTypes.h"

namespace plat {

class Canvas;
namespace ui {
class Graphic;
}

// One element under a screen point.
struct RaycastResult {
    Handle<SceneObject> object;
    Handle<ui::Graphic> graphic;
    Handle<Canvas> canvas; // the root canvas
    int layer = 0;         // the element's object layer
    int sortingOrder = 0;  // of its canvas
    int depth = 0;         // drawing index inside its canvas (higher is in front)
    float distance = 0;    // distance in front of the camera (world-space canvases), else 0
    Vector2 screenPosition{0, 0};

    SceneObject* gameObject() const { return object.get(); }
    bool isValid() const { return object.get() != nullptr; }
};

enum class PointerButton { Left, Right, Middle };

struct PointerEventData {
    int pointerId = -1; // finger id, or -1 for the mouse
    PointerButton button = PointerButton::Left;
    Vector2 position{0, 0};
    Vector2 delta{0, 0};
    Vector2 pressPosition{0, 0};
    Vector2 scrollDelta{0, 0};
    int clickCount = 0;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Handle<SceneObject> pointerPress;    // the object that got pointer down (or will get the click)
    Handle<SceneObject> rawPointerPress; // the element hit at pointer down
    Handle<SceneObject> pointerDrag;     // the object that handles dragging
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    bool used = false;

    void use() { used = true; }
};

struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void onPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void onPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void onPointerClick(PointerEventData& e) = 0;
};
// Told at pointer down when the object would receive drags; may switch off the drag threshold.
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void onInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void onBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void onDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void onEndDrag(PointerEventData& e) = 0;
};
struct IScrollHandler {
    virtual ~IScrollHandler() = default;
    virtual void onScroll(PointerEventData& e) = 0;
};
// Selection (keyboard focus): one object of the event system is selected at a time.
struct ISelectHandler {
    virtual ~ISelectHandler() = default;
    virtual void onSelect() = 0;
};
struct IDeselectHandler {
    virtual ~IDeselectHandler() = default;
    virtual void onDeselect() = 0;
};

} // namespace plat
