#pragma once
// The UI event system of a world: UI ray casts, "pointer over UI", selection (focus) and the
// dispatch of pointer events to the handlers of the UI tree.
//
// Every frame, right after the input snapshot, it runs the layout pass and turns the frame's
// touches (or, without touches, the left mouse button) into pointer down, up, click and drag
// events; the mouse wheel becomes scroll events. Where the input has a mouse but no touch screen
// (a desktop window, whose touches are made up from the mouse for the globe gestures), the mouse
// alone drives the UI. Afterwards, before rendering, it runs the layout
// pass again so that what is drawn matches this frame's changes.
//
// Dispatch rules: pointer down goes to the first handler up the parent chain of the front-most
// element under the pointer; the click goes to the object that got pointer down (or, when nothing
// handled pointer down, the first click handler) when the pointer is released over an element
// whose click handler is that same object; a pointer that moves past the drag threshold starts a
// drag of the first drag handler up the chain, and when that is another object than the pressed
// one, the press ends (pointer up) and no click follows.
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerEventData.h"

#include <cstdint>
#include <exception>
#include <map>
#include <utility>
#include <vector>

namespace plat {

class World;

namespace events {

// Active, enabled handlers of kind H on `obj` itself.
template <typename H>
std::vector<std::pair<Handle<Component>, H*>> handlersOn(SceneObject* obj) {
    std::vector<std::pair<Handle<Component>, H*>> out;
    if (!obj || !obj->activeInHierarchy() || obj->destroyPending()) return out;
    for (Component* c : obj->getComponents<Component>())
        if (auto* h = dynamic_cast<H*>(c); h && c->isActiveAndEnabled()) out.emplace_back(c, h);
    return out;
}

template <typename H>
bool hasHandler(SceneObject* obj) {
    return !handlersOn<H>(obj).empty();
}

// Calls fn(handler) on every handler of kind H on `obj` (not on its parents). A handler that throws
// is logged; the others still run. Returns whether there was a handler.
template <typename H, typename F>
bool execute(SceneObject* obj, F&& fn) {
    auto list = handlersOn<H>(obj);
    for (auto& [token, h] : list) {
        Component* c = token.get(); // handlers may destroy each other
        if (!c || !c->isActiveAndEnabled()) continue;
        try {
            fn(*h);
        } catch (const std::exception& e) {
            logErrorF("UI event handler on \"{}\" threw: {}", c->sceneObject().name(), e.what());
        } catch (...) {
            logError("UI event handler threw an unknown exception");
        }
    }
    return !list.empty();
}

// The first object from `obj` up the parent chain that has a handler of kind H, or null.
template <typename H>
SceneObject* getEventHandler(SceneObject* obj) {
    for (SceneObject* o = obj; o; o = o->parent())
        if (hasHandler<H>(o)) return o;
    return nullptr;
}

// execute() on getEventHandler(obj); returns the object that handled the event, or null.
template <typename H, typename F>
SceneObject* executeHierarchy(SceneObject* obj, F&& fn) {
    SceneObject* target = getEventHandler<H>(obj);
    if (!target) return nullptr;
    Handle<SceneObject> keep(target);
    execute<H>(target, std::forward<F>(fn));
    return keep.get();
}

} // namespace events

class EventSystem final : public Component {
public:
    // The world's event system; one is created (and kept across scene loads) when there is none.
    static EventSystem& current(World& w);
    static EventSystem& current();
    static EventSystem* find(World& w);

    // Every element under a screen point, front to back: graphics that are active, enabled, marked
    // as ray-cast targets, inside their rectangle and inside every clipping mask above them.
    std::vector<RaycastResult> raycastAll(Vector2 screenPoint) const;
    // Whether any UI element lies under the current pointer: the first finger, else the mouse (the
    // mouse on a desktop without a touch screen).
    bool isPointerOverUI() const;
    bool isPointerOverUI(Vector2 screenPoint) const;

    // The selected object (the focused input field, for example), or null.
    SceneObject* selected() const { return selected_.get(); }
    // Tells the old selection onDeselect and the new one onSelect.
    void setSelected(SceneObject* obj);

    // Pixels a pressed pointer must move before a drag starts.
    float dragThreshold() const { return dragThreshold_; }
    void setDragThreshold(float px) { dragThreshold_ = px; }

    // The projection of world-space canvases that have none of their own.
    void setWorldCamera(WorldToScreenFn fn) { worldCamera_ = std::move(fn); }
    const WorldToScreenFn& worldCamera() const { return worldCamera_; }

    // Whether the frame's input is read (on by default).
    void setProcessInput(bool on) { processInput_ = on; }
    // Reads this frame's touches or mouse (see above) and dispatches the events.
    void processInput();

    // Pointer events from code, at screen points. pointerUp returns the object that got the click.
    void pointerDown(int pointerId, Vector2 screen, PointerButton button = PointerButton::Left);
    void pointerMove(int pointerId, Vector2 screen);
    SceneObject* pointerUp(int pointerId, Vector2 screen);
    // A pointer that went away (a cancelled touch): up and end of drag, no click.
    void pointerCancel(int pointerId);
    // Scroll at a screen point; returns the object that handled it.
    SceneObject* scroll(Vector2 screen, Vector2 delta);

    bool isPointerDown(int pointerId) const { return pointers_.count(pointerId) != 0; }
    const PointerEventData* pointer(int pointerId) const;

protected:
    void awake() override;
    void onDestroy() override;

private:
    void release(PointerEventData& d, bool allowClick, SceneObject** clicked);
    RaycastResult firstHit(Vector2 screen) const;

    std::uint64_t inputHook_ = 0;
    std::uint64_t layoutHook_ = 0;
    std::map<int, PointerEventData> pointers_;
    Handle<SceneObject> selected_;
    WorldToScreenFn worldCamera_;
    float dragThreshold_ = 10.f;
    bool processInput_ = true;
    bool mouseWasDown_ = false;
};

} // namespace plat
