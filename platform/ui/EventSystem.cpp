/*
 * Turns touches and the mouse into pointer events on UI objects. Each frame the active event
 * system lays out the canvases, reads the input and drives its pointers; a second layout follows
 * in the culling phase. Pointers live in a map by id: fingers from 0 up, the mouse as -1, and
 * lower ids for pointers driven by code. A pointer goes through down, moves, and then either up or
 * cancel, and each step casts a ray or reuses the last hit to choose the objects that get the
 * events. Handlers may destroy objects or cancel pointers, so event data is worked on as a copy
 * and objects are kept as handles.
 */
#include "platform/ui/EventSystem.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace plat {

// ---------------------------------------------------------------- finding

namespace {
World* gCachedWorld = nullptr;
Handle<EventSystem> gCached;
} // namespace

EventSystem* EventSystem::find(World& w) {
    // The address alone does not prove a hit: the handle must still be alive and its object not
    // marked for destruction, or the world is searched again.
    if (gCachedWorld == &w)
        if (EventSystem* es = gCached.get(); es && !es->sceneObject().destroyPending()) return es;
    EventSystem* es = nullptr;
    for (EventSystem* e : w.findObjectsOfType<EventSystem>(true))
        if (!e->sceneObject().destroyPending()) {
            es = e;
            break;
        }
    // A failed search is not cached, so an event system added later is found.
    gCachedWorld = es ? &w : nullptr;
    gCached = es;
    return es;
}

EventSystem& EventSystem::current(World& w) {
    if (EventSystem* es = find(w)) return *es;
    World* previous = World::currentOrNull();
    // The new object must belong to w even when another world is current.
    World::setCurrent(&w);
    SceneObject* o = SceneObject::create("EventSystem");
    World::setCurrent(previous);
    // Keeps the event system, and the hooks that awake() added, across scene loads.
    w.dontDestroyOnLoad(o);
    EventSystem* es = o->addComponent<EventSystem>();
    gCachedWorld = &w;
    gCached = es;
    return *es;
}

EventSystem& EventSystem::current() {
    return current(World::current());
}

void EventSystem::awake() {
    Handle<EventSystem> self(this);
    inputHook_ = world().addFrameHook(FramePhase::AfterInput, [self] {
        EventSystem* es = self.get();
        // With several event systems in a world only the one that find() returns does the work;
        // otherwise each input would be handled once per event system.
        if (!es || find(es->world()) != es) return;
        // Laid out before the input is read, so that hits are tested against up-to-date
        // rectangles.
        Canvas::forceUpdateCanvases(es->world());
        if (es->processInput_) es->processInput();
    });
    // Runs again later in the frame to pick up what input handlers and other code have changed
    // since the first layout.
    layoutHook_ = world().addFrameHook(FramePhase::Culling, [self] {
        EventSystem* es = self.get();
        if (es && find(es->world()) == es) Canvas::forceUpdateCanvases(es->world());
    });
}

void EventSystem::onDestroy() {
    world().removeFrameHook(inputHook_);
    world().removeFrameHook(layoutHook_);
    if (gCached.get() == this) {
        gCached.reset();
        gCachedWorld = nullptr;
    }
}

// ---------------------------------------------------------------- ray casts

namespace {

// The ranks must agree with those in Canvas.cpp, or clicks would land on a canvas other than the
// one seen in front.
int modeRank(RenderMode m) {
    switch (m) {
    case RenderMode::ScreenSpaceOverlay:
        return 2;
    case RenderMode::ScreenSpaceCamera:
        return 1;
    case RenderMode::WorldSpace:
        return 0;
    }
    return 0;
}

struct Hit {
    RaycastResult result;
    int canvasIndex;
    float canvasDistance;
};

struct Collector {
    Vector2 point;
    Canvas* canvas;
    int canvasIndex;
    float canvasDistance;
    // Counts the graphics of one canvas in drawing order, parents before children and earlier
    // siblings first; a higher number is in front.
    int depth = 0;
    std::vector<Hit>* out;
};

// The screen quad and mean camera distance of a rectangle drawn with matrix `m`.
std::optional<std::pair<std::array<Vector2, 4>, float>> project(const Canvas& canvas, const Matrix4x4& m,
                                                                const ui::Rect& r) {
    const Vector3 local[4] = {{r.x, r.y, 0}, {r.x, r.yMax(), 0}, {r.xMax(), r.yMax(), 0}, {r.xMax(), r.y, 0}};
    std::array<Vector2, 4> q;
    float z = 0;
    for (int i = 0; i < 4; ++i) {
        auto s = canvas.worldToScreenPoint(transformPoint(m, local[i]));
        // A single corner that cannot be projected makes the whole rectangle unhittable.
        if (!s) return std::nullopt;
        q[static_cast<std::size_t>(i)] = {s->x, s->y};
        z += s->z;
    }
    return std::make_pair(q, z * 0.25f);
}

// Tests an object and then its children, in drawing order. Matrices and rectangles are derived
// from the parent's on the way down; only the root, which has no parent matrix, takes them from
// its own transform.
void visit(SceneObject& o, RectTransform& rt, const Matrix4x4* parentM, const ui::Rect& parentRect,
           Collector& col) {
    // A disabled nested canvas hides its whole subtree; raycastAll() has already checked the root.
    if (parentM)
        if (Canvas* nested = o.getComponent<Canvas>(); nested && !nested->enabled()) return;
    Matrix4x4 m = parentM ? *parentM * rt.localMatrixIn(parentRect) : rt.localToWorld();
    ui::Rect r = parentM ? rt.rectIn(parentRect) : rt.rect();
    std::optional<std::pair<std::array<Vector2, 4>, float>> quad;
    bool projected = false;
    // Projected on first use and at most once per object, as many objects have neither a graphic
    // nor a mask. The flag is separate because an empty quad is a valid result.
    auto getQuad = [&]() -> const std::optional<std::pair<std::array<Vector2, 4>, float>>& {
        if (!projected) {
            quad = project(*col.canvas, m, r);
            projected = true;
        }
        return quad;
    };
    for (ui::Graphic* g : o.getComponents<ui::Graphic>()) {
        if (!g->isActiveAndEnabled()) continue;
        // Counted before the target check, so that graphics that take no hits still hold their
        // place in the order.
        int depth = col.depth++;
        if (!g->raycastTarget()) continue;
        const auto& q = getQuad();
        if (!q || !quadContains(q->first, col.point)) continue;
        Hit h;
        h.result.object = &o;
        h.result.graphic = g;
        h.result.canvas = col.canvas;
        h.result.layer = o.layer();
        h.result.sortingOrder = col.canvas->sortingOrder();
        h.result.depth = depth;
        h.result.distance = col.canvas->isScreenSpace() ? 0.f : q->second;
        h.result.screenPosition = col.point;
        h.canvasIndex = col.canvasIndex;
        h.canvasDistance = col.canvasDistance;
        col.out->push_back(h);
    }
    if (auto* mask = o.getComponent<ui::RectMask2D>(); mask && mask->isActiveAndEnabled()) {
        const auto& q = getQuad();
        // Leaving early also skips the subtree's depth numbers, which does no harm, because only
        // the order of depths within one cast matters.
        if (!q || !quadContains(q->first, col.point)) return; // nothing below can be hit here
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) {
        SceneObject* child = o.child(i);
        if (!child->activeInHierarchy() || child->destroyPending()) continue;
        if (auto* crt = child->getComponent<RectTransform>()) visit(*child, *crt, &m, r, col);
    }
}

} // namespace

// Returns all hits under a point, front to back. Each root canvas is walked in full and the hits
// are sorted afterwards, first by canvas and then by depth within it.
std::vector<RaycastResult> EventSystem::raycastAll(Vector2 point) const {
    std::vector<Hit> hits;
    int index = 0;
    for (Canvas* c : world().findObjectsOfType<Canvas>()) {
        if (!c->isActiveAndEnabled() || !c->isRootCanvas() || c->sceneObject().destroyPending()) continue;
        auto* rt = c->getComponent<RectTransform>();
        if (!rt) continue;
        float distance = 0;
        if (!c->isScreenSpace()) {
            auto p = c->worldToScreenPoint(c->transform().position());
            if (!p) continue; // no camera shows it
            distance = p->z;
        }
        Collector col{point, c, index++, distance, 0, &hits};
        visit(c->sceneObject(), *rt, nullptr, ui::Rect{}, col);
    }
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        if (a.canvasIndex != b.canvasIndex) {
            Canvas* ca = a.result.canvas.get();
            Canvas* cb = b.result.canvas.get();
            int ra = modeRank(ca->renderMode()), rb = modeRank(cb->renderMode());
            if (ra != rb) return ra > rb;
            if (ca->sortingOrder() != cb->sortingOrder()) return ca->sortingOrder() > cb->sortingOrder();
            // Between world-space canvases the nearer one wins; screen-space ones all have
            // distance 0 and go on to the next key.
            if (a.canvasDistance != b.canvasDistance) return a.canvasDistance < b.canvasDistance;
            return a.canvasIndex > b.canvasIndex; // created later: in front
        }
        return a.result.depth > b.result.depth;
    });
    std::vector<RaycastResult> out;
    out.reserve(hits.size());
    for (auto& h : hits)
        out.push_back(std::move(h.result));
    return out;
}

RaycastResult EventSystem::firstHit(Vector2 screen) const {
    auto all = raycastAll(screen);
    return all.empty() ? RaycastResult{} : all.front();
}

bool EventSystem::isPointerOverUI(Vector2 p) const {
    return !raycastAll(p).empty();
}

namespace {
// A desktop turns the mouse into touches for the globe; the UI follows the mouse itself there.
bool mouseDrivesUi(const Input& in) {
    return in.mousePresent() && !in.touchSupported();
}
} // namespace

bool EventSystem::isPointerOverUI() const {
    Input& in = world().input();
    // While touches lead, only the first one is asked about.
    if (!mouseDrivesUi(in) && in.touchCount() > 0) return isPointerOverUI(in.touch(0).position);
    if (in.mousePresent()) return isPointerOverUI(in.mousePosition());
    return false;
}

// ---------------------------------------------------------------- selection

void EventSystem::setSelected(SceneObject* obj) {
    if (selected_.get() == obj) return;
    Handle<SceneObject> old = selected_;
    // Stored before the handlers run, so they already see the new selection.
    selected_ = obj;
    if (SceneObject* o = old.get())
        events::execute<IDeselectHandler>(o, [](IDeselectHandler& h) { h.onDeselect(); });
    // The deselect handler may have selected something else or destroyed obj; in both cases the
    // handle no longer matches and obj is not told.
    if (obj && selected_.get() == obj)
        events::execute<ISelectHandler>(obj, [](ISelectHandler& h) { h.onSelect(); });
}

// ---------------------------------------------------------------- pointers

const PointerEventData* EventSystem::pointer(int id) const {
    auto it = pointers_.find(id);
    return it == pointers_.end() ? nullptr : &it->second;
}

// Starts a pointer: casts the ray, moves the selection, sends the press and records which objects
// will get the click and the drag. The three can differ, as with a button inside a scrolling list.
void EventSystem::pointerDown(int id, Vector2 pos, PointerButton button) {
    // A second press with the same id first ends the old one without a click, so its objects still
    // get their pointer-up.
    if (isPointerDown(id)) pointerCancel(id);
    PointerEventData d;
    d.pointerId = id;
    d.button = button;
    d.position = pos;
    d.pressPosition = pos;
    d.clickCount = 1;
    d.eligibleForClick = true;
    d.pointerCurrentRaycast = firstHit(pos);
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    Handle<SceneObject> hit = d.pointerCurrentRaycast.object;
    pointers_[id] = d; // visible to handlers; the final state is written below

    // Focus follows the press: the selectable under the pointer, or nothing.
    SceneObject* sel = events::getEventHandler<ISelectHandler>(hit.get());
    // sel is null when nothing selectable was hit, which clears the selection.
    if (sel != selected()) setSelected(sel);

    SceneObject* pressed = events::executeHierarchy<IPointerDownHandler>(
        hit.get(), [&](IPointerDownHandler& h) { h.onPointerDown(d); });
    // If nobody handled the press, the object that would take the click stands in for it, so that
    // release() can compare the two.
    if (!pressed) pressed = events::getEventHandler<IPointerClickHandler>(hit.get());
    d.pointerPress = pressed;
    d.rawPointerPress = hit;
    d.pointerDrag = events::getEventHandler<IDragHandler>(hit.get());
    if (SceneObject* drag = d.pointerDrag.get())
        events::execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.onInitializePotentialDrag(d); });
    // A handler may have cancelled this pointer; writing it back unconditionally would bring it to
    // life again.
    if (isPointerDown(id)) pointers_[id] = d;
}

void EventSystem::pointerMove(int id, Vector2 pos) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    // Works on a copy, since a handler that cancels the pointer would invalidate the map entry.
    PointerEventData d = it->second;
    d.delta = pos - d.position;
    d.position = pos;
    d.pointerCurrentRaycast = firstHit(pos);
    if (d.pointerDrag && !d.dragging) {
        // Measured from the press position and not per step, so slow movement adds up. With a
        // threshold of 10, a press at (100, 100) starts dragging at (106, 108), which is exactly
        // 10 away.
        bool past = !d.useDragThreshold || glm::length(pos - d.pressPosition) >= dragThreshold_;
        if (past) {
            events::execute<IBeginDragHandler>(d.pointerDrag.get(),
                                               [&](IBeginDragHandler& h) { h.onBeginDrag(d); });
            d.dragging = true;
            // When the pressed object is the drag target itself, the press lives on and can still
            // end in a click.
            if (!(d.pointerPress == d.pointerDrag)) {
                // A drag of something else ends the press: no click on release.
                if (SceneObject* p = d.pointerPress.get())
                    events::execute<IPointerUpHandler>(p, [&](IPointerUpHandler& h) { h.onPointerUp(d); });
                d.eligibleForClick = false;
                d.pointerPress.reset();
                d.rawPointerPress.reset();
            }
        }
    }
    // The move that begins a drag also sends the first onDrag, with the delta of that move only.
    if (d.dragging && (d.delta.x != 0.f || d.delta.y != 0.f))
        if (SceneObject* drag = d.pointerDrag.get())
            events::execute<IDragHandler>(drag, [&](IDragHandler& h) { h.onDrag(d); });
    if (isPointerDown(id)) pointers_[id] = d;
}

// Ends a pointer and returns the object that was clicked, or null if there was no click or the
// object is gone after its handler ran.
SceneObject* EventSystem::pointerUp(int id, Vector2 pos) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return nullptr;
    if (pos != it->second.position) {
        // Sends the last stretch as a move first, so that a drag reaches the release position; its
        // handlers may cancel the pointer, hence the new lookup.
        pointerMove(id, pos);
        it = pointers_.find(id);
        if (it == pointers_.end()) return nullptr;
    }
    PointerEventData d = it->second;
    // Removed before the handlers run, so that one of them cancelling this id cannot release it
    // twice.
    pointers_.erase(it);
    d.delta = {0, 0};
    d.pointerCurrentRaycast = firstHit(pos);
    SceneObject* clicked = nullptr;
    release(d, true, &clicked);
    return clicked;
}

void EventSystem::pointerCancel(int id) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    PointerEventData d = it->second;
    pointers_.erase(it);
    // A cancelled press still gets its pointer-up, and a running drag its end, so handlers can
    // undo their pressed or dragging state.
    release(d, false, nullptr);
}

// The order is pointer-up, then click, then end of drag. The press handle is read anew at each
// step because the handler before it may have destroyed the object.
void EventSystem::release(PointerEventData& d, bool allowClick, SceneObject** clicked) {
    Handle<SceneObject> press = d.pointerPress;
    if (SceneObject* p = press.get())
        events::execute<IPointerUpHandler>(p, [&](IPointerUpHandler& h) { h.onPointerUp(d); });
    SceneObject* clickHandler =
        events::getEventHandler<IPointerClickHandler>(d.pointerCurrentRaycast.gameObject());
    // A click needs the release over the same click handler as the press. Pressing a button's
    // label and releasing on its background still counts, because both lead up to that button.
    if (allowClick && d.eligibleForClick && press.get() && press.get() == clickHandler) {
        events::execute<IPointerClickHandler>(press.get(),
                                              [&](IPointerClickHandler& h) { h.onPointerClick(d); });
        if (clicked) *clicked = press.get();
    }
    if (d.dragging)
        if (SceneObject* drag = d.pointerDrag.get())
            events::execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.onEndDrag(d); });
}

SceneObject* EventSystem::scroll(Vector2 pos, Vector2 delta) {
    // Scrolling needs no pressed pointer: the event data is made for this one call and is not
    // stored.
    PointerEventData d;
    d.position = pos;
    d.scrollDelta = delta;
    d.pointerCurrentRaycast = firstHit(pos);
    return events::executeHierarchy<IScrollHandler>(d.pointerCurrentRaycast.gameObject(),
                                                    [&](IScrollHandler& h) { h.onScroll(d); });
}

void EventSystem::processInput() {
    Input& in = world().input();
    if (!mouseDrivesUi(in) && in.touchCount() > 0) {
        // Copied because handlers run inside the loop and the same list is needed again below.
        std::vector<Touch> touches = in.touches();
        for (const Touch& t : touches) {
            switch (t.phase) {
            case TouchPhase::Began:
                pointerDown(t.fingerId, t.position);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                // A finger that is down but has no pointer yet is taken as a new press.
                if (isPointerDown(t.fingerId))
                    pointerMove(t.fingerId, t.position);
                else
                    pointerDown(t.fingerId, t.position);
                break;
            case TouchPhase::Ended:
                pointerUp(t.fingerId, t.position);
                break;
            case TouchPhase::Canceled:
                pointerCancel(t.fingerId);
                break;
            }
        }
        // Fingers that vanished without an end, and a mouse press that touches replaced.
        std::vector<int> gone;
        // Ids are gathered first and cancelled afterwards, because cancelling erases from the map
        // being walked.
        for (auto& [id, d] : pointers_) {
            if (id == -1) {
                gone.push_back(id);
                continue;
            }
            if (id < 0) continue; // pointers driven by code
            bool present = std::any_of(touches.begin(), touches.end(), [id = id](const Touch& t) {
                return t.fingerId == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
            });
            if (!present) gone.push_back(id);
        }
        for (int id : gone)
            pointerCancel(id);
        return;
    }
    std::vector<int> fingers; // all fingers lifted
    for (auto& [id, d] : pointers_)
        if (id >= 0) fingers.push_back(id);
    // Reached when no finger touches the screen or the mouse leads; finger pointers left over end
    // without a click.
    for (int id : fingers)
        pointerCancel(id);
    Vector2 pos = in.mousePosition();
    // Tested before the held state: a button pressed and released within one frame goes down now,
    // and the last branch releases it in the next frame.
    if (in.mouseButtonDown(0))
        pointerDown(-1, pos);
    else if (in.mouseButton(0) && isPointerDown(-1))
        pointerMove(-1, pos);
    else if (!in.mouseButton(0) && isPointerDown(-1))
        pointerUp(-1, pos);
    Vector2 wheel = in.mouseScrollDelta();
    // Comes after the button handling, so the wheel acts on what lies under the mouse once those
    // handlers have run.
    if (in.mousePresent() && (wheel.x != 0.f || wheel.y != 0.f)) scroll(pos, wheel);
}

} // namespace plat
