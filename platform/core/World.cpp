/*
 * Runs a world of scene objects frame by frame. step() advances time and then calls components,
 * routines and frame hooks in a fixed order. objects_ and scenes_ own what they hold, while
 * components_ and each scene's roots_ are plain pointers that must be cleared before the target is
 * freed. Inside a frame, destroy() and loadScene() only queue their work, and step() carries it
 * out after the render hooks; outside a frame they act at once. Component callbacks go through
 * callComponent(), and builders and hooks through guarded(), so one that throws is logged and the
 * frame goes on.
 */
#include "platform/core/World.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectPool.h"
#include "platform/input/Input.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <typeinfo>

namespace plat {

namespace detail {
// Both look-ups give an empty builder for an unknown name; the callers test for it before they
// change any state.
SceneBuilder findSceneBuilder(const std::string& name);
TemplateBuilder findTemplateBuilder(const std::string& name);
} // namespace detail

namespace {
// Each thread has its own current world. A new thread starts with null, so current() ends the
// process there until setCurrent() is called or a World is constructed on it.
thread_local World* tCurrent = nullptr;
// The id is written once, before the flag says it may be read: other threads ask too.
std::once_flag gMainOnce;
std::atomic<bool> gMainSet{false};
std::thread::id gMainThread;
} // namespace

bool isMainThread() {
    // The acquire load pairs with the release store in the constructor: a thread that sees the
    // flag set also sees the finished id. Before that the left side decides and the id is not
    // read.
    return !gMainSet.load(std::memory_order_acquire) || std::this_thread::get_id() == gMainThread;
}

World::World() {
    static std::atomic<std::uint64_t> nextSerial{1};
    // fetch_add returns the value before the addition, so the first world gets 1.
    serial_ = nextSerial.fetch_add(1);
    std::call_once(gMainOnce, [] {
        gMainThread = std::this_thread::get_id();
        gMainSet.store(true, std::memory_order_release);
    });
    input_ = std::make_unique<Input>();
    startRealtime_ = clock().realtimeSeconds();
    // The order of the two push_backs matters: scenes_[0] is used as the default scene and
    // scenes_[1] as the persistent one. doUnloadScene never erases either, so both indices hold
    // for the life of the world.
    auto def = std::make_unique<Scene>("Default");
    def->loaded_ = true;
    auto keep = std::make_unique<Scene>("DontDestroyOnLoad");
    keep->loaded_ = true;
    keep->persistent_ = true;
    activeScene_ = def.get();
    scenes_.push_back(std::move(def));
    scenes_.push_back(std::move(keep));
    // Kept so that the destructor can make the earlier world current again, which it does only if
    // this one is still current on its thread.
    previousCurrent_ = tCurrent;
    tCurrent = this;
}

World::~World() {
    // Everything goes, persistent objects too; onDestroy runs for each.
    inFrame_ = false;
    for (auto& s : scenes_) {
        // destroyNow erases each root from s->roots_, so the loop has to walk a copy.
        auto roots = s->roots_;
        for (SceneObject* o : roots)
            destroyNow(o);
    }
    routines_.clear();
    pools_.clear();
    if (tCurrent == this) tCurrent = previousCurrent_;
}

World& World::current() {
    if (!tCurrent) {
        // A reference cannot be null, so a missing world ends the process; code that can do
        // without one asks currentOrNull().
        logError("No world is current");
        std::terminate();
    }
    return *tCurrent;
}
World* World::currentOrNull() {
    return tCurrent;
}
void World::setCurrent(World* w) {
    tCurrent = w;
}

double World::realtimeSinceStartup() const {
    return clock().realtimeSeconds() - startRealtime_;
}

void World::guarded(const char* what, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        logErrorF("{} threw: {}", what, e.what());
    } catch (...) {
        logErrorF("{} threw an unknown exception", what);
    }
}

// Like guarded(), but the log line also gives the component's dynamic type and its object's name.
// The handlers read c after f has thrown, so c must still be alive then.
template <typename F>
void World::callComponent(Component* c, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        logErrorF("{} of {} on \"{}\" threw: {}", what, typeid(*c).name(), c->owner_->name(), e.what());
    } catch (...) {
        logErrorF("{} of {} on \"{}\" threw an unknown exception", what, typeid(*c).name(),
                  c->owner_->name());
    }
}

// ---------------------------------------------------------------- objects

SceneObject* World::newObject(std::string name, SceneObject* parent) {
    auto obj = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
    SceneObject* raw = obj.get();
    // index_ is the object's slot in objects_; destroyNow uses it to remove the object without a
    // search, so it must be kept right whenever a slot moves.
    raw->index_ = objects_.size();
    objects_.push_back(std::move(obj));
    if (parent) {
        raw->transform_.setParent(&parent->transform_, false); // listener fixes the active state
    } else {
        // Only objects without a parent are listed in a scene's roots_. setActiveScene() accepts
        // null, in which case the default scene takes the object.
        raw->scene_ = activeScene_ ? activeScene_ : scenes_.front().get();
        raw->scene_->roots_.push_back(raw);
    }
    return raw;
}

// updateIndex_ is the slot in components_, which lets retireComponent clear it without a search.
// Inside an AwakeBatch the awake is put off to the end of the batch; on an inactive object it
// waits for activationChanged.
void World::registerComponent(Component* c) {
    c->updateIndex_ = components_.size();
    components_.push_back(c);
    if (awakeSuspended_ > 0)
        pendingAwake_.emplace_back(c);
    else if (c->owner_->activeInHierarchy())
        awakeComponent(c);
}

void World::awakeComponent(Component* c) {
    if (c->awakened_ || c->destroyPending_) return;
    // Set before the call, so awake runs at most once even if the callback leads back here, for
    // example by switching its object off and on.
    c->awakened_ = true;
    callComponent(c, "awake", [c] { c->awake(); });
    // Checked after awake because awake may have disabled the component, deactivated or destroyed
    // it, or already caused its onEnable.
    if (c->enabled_ && c->owner_->activeInHierarchy() && !c->enabledCalled_ && !c->destroyPending_) {
        c->enabledCalled_ = true;
        callComponent(c, "onEnable", [c] { c->onEnable(); });
    }
}

void World::endAwakeBatch() {
    // Only the outermost batch goes on: with two nested scopes the inner end takes the count from
    // 2 to 1 and returns, the outer takes it to 0 and runs the awakes.
    if (--awakeSuspended_ > 0) return;
    while (!pendingAwake_.empty()) {
        // The list is taken away first because an awake may open a batch of its own, which fills
        // and drains pendingAwake_ while this loop is running. A component whose object is
        // inactive is dropped here; its awakened_ stays false, so activationChanged wakes it
        // later.
        auto batch = std::move(pendingAwake_);
        pendingAwake_.clear();
        for (auto& h : batch)
            if (Component* c = h.get(); c && c->owner_->activeInHierarchy()) awakeComponent(c);
    }
}

void World::activationChanged(SceneObject& obj, bool nowActive) {
    // A copy of the pointers, since a callback may add components to the object and so reallocate
    // the list.
    auto comps = std::vector<Component*>();
    comps.reserve(obj.components_.size());
    for (auto& c : obj.components_)
        comps.push_back(c.get());
    for (Component* c : comps) {
        if (nowActive) {
            if (!c->awakened_) {
                if (awakeSuspended_ > 0)
                    pendingAwake_.emplace_back(c);
                else
                    awakeComponent(c);
            } else if (c->enabled_ && !c->enabledCalled_) {
                // enabledCalled_ keeps onEnable and onDisable in pairs: it is set before the one
                // and cleared before the other, so neither runs twice in a row.
                c->enabledCalled_ = true;
                callComponent(c, "onEnable", [c] { c->onEnable(); });
            }
        } else {
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                callComponent(c, "onDisable", [c] { c->onDisable(); });
            }
            // Deactivation cancels the routines for good; activating the object again does not
            // resume them.
            if (c->routineCount_ > 0) stopRoutinesOf(*c);
        }
    }
}

SceneObject* World::instantiate(const std::string& templateName, SceneObject* parent) {
    TemplateBuilder builder = detail::findTemplateBuilder(templateName);
    if (!builder) {
        logErrorF("Unknown object template \"{}\"", templateName);
        return nullptr;
    }
    // Holds back awake until the builder has returned, so the awake of the first component can
    // already find the components and children added after it. If a caller has a batch open, the
    // wait lasts until that one ends.
    AwakeBatch batch(*this);
    SceneObject* obj = newObject(templateName, parent);
    guarded("template builder", [&] { builder(*obj); });
    return obj;
}

ObjectPool& World::poolFor(const std::string& templateName) {
    // The first request for a name leaves an empty slot that the next line fills. The pool sits
    // behind a unique_ptr and is dropped only by the destructor, so the returned reference stays
    // good while the world lives.
    auto& p = pools_[templateName];
    if (!p) p = std::make_unique<ObjectPool>(*this, templateName);
    return *p;
}

void World::destroy(SceneObject* obj) {
    if (!obj || obj->destroyPending_) return;
    if (!inFrame_) {
        destroyNow(obj);
        return;
    }
    // The flag turns a second destroy() into a no-op and hides the object from the find functions
    // for the rest of the frame. The queue takes the life token, not the pointer, because the
    // object may be freed along with a parent first.
    obj->destroyPending_ = true;
    pendingDestroy_.push_back(obj->lifeToken());
}

void World::destroy(Component* c) {
    if (!c || c->destroyPending_) return;
    if (!inFrame_) {
        destroyComponentNow(c);
        return;
    }
    c->destroyPending_ = true;
    pendingDestroy_.push_back(c->lifeToken());
}

// Does not wait for the end of the frame, even inside one: on return the object, its children and
// their components are freed, and pointers to them are dead.
void World::destroyImmediate(SceneObject* obj) {
    if (obj) destroyNow(obj);
}

void World::dontDestroyOnLoad(SceneObject* obj) {
    if (!obj) return;
    // Scenes list only root objects, so a child has to leave its parent before it can change
    // scene. Its own children come along with it.
    if (obj->parent()) obj->setParent(nullptr, true);
    Scene* keep = scenes_[1].get();
    if (obj->scene_ == keep) return;
    if (obj->scene_) {
        auto& r = obj->scene_->roots_;
        // An object must be in the roots_ of one scene only: left in the old list, it would still
        // be destroyed when that scene is unloaded.
        r.erase(std::remove(r.begin(), r.end(), obj), r.end());
    }
    obj->scene_ = keep;
    keep->roots_.push_back(obj);
}

void World::retireComponent(Component* c) {
    c->destroyPending_ = true;
    // onDisable comes before onDestroy, and each runs only if its counterpart did: a component
    // that never had awake gets no onDestroy.
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        callComponent(c, "onDisable", [c] { c->onDisable(); });
    }
    if (c->awakened_) callComponent(c, "onDestroy", [c] { c->onDestroy(); });
    if (c->routineCount_ > 0) stopRoutinesOf(*c);
    if (c->updateIndex_ < components_.size() && components_[c->updateIndex_] == c) {
        // The slot is nulled, not erased: step() may be walking components_ by index, and a shift
        // would make it skip a component. The holes are closed at the end of the frame.
        components_[c->updateIndex_] = nullptr;
        componentsHaveHoles_ = true;
    }
}

void World::destroyComponentNow(Component* c) {
    retireComponent(c);
    auto& list = c->owner_->components_;
    auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it); // frees the component
}

void World::destroyNow(SceneObject* obj) {
    // Set first, so that a destroy() of this object from one of the callbacks below returns at its
    // pending check instead of starting again.
    obj->destroyPending_ = true;
    // Children first, then this object's components.
    while (obj->childCount() > 0)
        destroyNow(obj->child(obj->childCount() - 1));
    // Components are retired here but freed only together with the object, so one component's
    // onDestroy can still reach its siblings.
    auto comps = std::vector<Component*>();
    for (auto& c : obj->components_)
        comps.push_back(c.get());
    for (Component* c : comps)
        retireComponent(c);
    // A child created by an onDestroy goes with its parent too.
    while (obj->childCount() > 0)
        destroyNow(obj->child(obj->childCount() - 1));
    // Unparenting a child makes it a root of its scene for a moment; it must leave that list too.
    obj->transform_.setParent(nullptr, false);
    if (obj->scene_) {
        auto& r = obj->scene_->roots_;
        r.erase(std::remove(r.begin(), r.end(), obj), r.end());
        obj->scene_ = nullptr;
    }
    // Take it out of the object list (swap with the last one).
    std::size_t i = obj->index_;
    // With 5 objects and i = 1, the object in slot 4 moves to slot 1, its index_ becomes 1, and
    // slot 4 is popped. The order of objects_ therefore changes with each such removal.
    if (i < objects_.size() && objects_[i].get() == obj) {
        // Held until the list is whole again, so the object's destructor runs with objects_ and
        // the indices in a consistent state.
        std::unique_ptr<SceneObject> doomed = std::move(objects_[i]);
        if (i + 1 != objects_.size()) {
            objects_[i] = std::move(objects_.back());
            objects_[i]->index_ = i;
        }
        objects_.pop_back();
        doomed.reset();
    }
}

void World::runDestroys() {
    // inFrame_ is still true during step()'s call, so an onDestroy that destroys something else
    // queues it; the loop repeats until nothing is left.
    while (!pendingDestroy_.empty()) {
        auto batch = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (auto& token : batch) {
            Object* o = token->object;
            if (!o) continue; // went with a parent
            if (auto* so = dynamic_cast<SceneObject*>(o))
                destroyNow(so);
            else if (auto* c = dynamic_cast<Component*>(o))
                destroyComponentNow(c);
        }
    }
}

SceneObject* World::findObject(std::string_view nameOrPath) const {
    auto slash = nameOrPath.find('/');
    // For "Canvas/Panel/Ok" the root must be named "Canvas", and "Panel/Ok" is then looked up
    // below it. Several roots may share the name; the search goes on until one of them has an
    // active match.
    if (slash != std::string_view::npos) {
        std::string_view first = nameOrPath.substr(0, slash);
        for (auto& s : scenes_)
            for (SceneObject* r : s->roots_)
                if (r->name_ == first && r->activeInHierarchy() && !r->destroyPending_)
                    if (SceneObject* f = r->find(nameOrPath.substr(slash + 1)); f && f->activeInHierarchy())
                        return f;
        return nullptr;
    }
    // Takes the first match in objects_, whose order changes as objects are destroyed, so with
    // duplicate names it is not fixed which one comes back.
    for (auto& o : objects_)
        if (o->name_ == nameOrPath && o->activeInHierarchy() && !o->destroyPending_) return o.get();
    return nullptr;
}

std::vector<SceneObject*> World::rootObjects() const {
    std::vector<SceneObject*> out;
    for (auto& s : scenes_)
        for (SceneObject* r : s->roots_)
            if (!r->destroyPending_) out.push_back(r);
    return out;
}

// ---------------------------------------------------------------- scenes

void World::loadScene(const std::string& name, LoadSceneMode mode) {
    // A load asked for while a scene is being built (a component's awake choosing the next scene)
    // waits until that build is over: loading at once would unload the caller under its feet.
    if (inFrame_ || loadDepth_ > 0) {
        pendingLoads_.emplace_back(name, mode);
        return;
    }
    doLoadScene(name, mode);
    runPendingLoads();
}

void World::runPendingLoads() {
    // An awake run by doLoadScene may ask for a further load, which lands in pendingLoads_ because
    // loadDepth_ is above 0 then. Each pass takes the whole list and the loop looks again.
    while (!pendingLoads_.empty()) {
        auto loads = std::move(pendingLoads_);
        pendingLoads_.clear();
        for (auto& [name, mode] : loads)
            doLoadScene(name, mode);
    }
}

std::shared_ptr<AsyncOperation> World::loadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    asyncLoads_.push_back({{name, mode}, op});
    return op;
}

void World::unloadScene(const std::string& name) {
    Scene* s = findScene(name);
    if (!s) return;
    // destroy() only queues inside a frame and leaves roots_ alone, so the list can be walked
    // directly; doUnloadScene needs a copy.
    if (inFrame_) {
        // Unload at the end of the frame, like loads.
        for (SceneObject* r : s->roots_)
            destroy(r);
        return;
    }
    doUnloadScene(s);
}

// Finds loaded scenes only, so a scene does not show up while its builder is still running. With
// equal names the one loaded first is returned.
Scene* World::findScene(const std::string& name) const {
    for (auto& s : scenes_)
        if (s->name_ == name && s->loaded_) return s.get();
    return nullptr;
}

std::vector<Scene*> World::loadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_)
        if (s->loaded_ && !s->persistent_) out.push_back(s.get());
    return out;
}

void World::doUnloadScene(Scene* scene) {
    auto roots = scene->roots_;
    for (SceneObject* o : roots)
        if (o->lifeToken()->object) destroyNow(o);
    scene->roots_.clear();
    if (scene == scenes_[0].get() || scene->persistent_) return; // these two always exist
    if (activeScene_ == scene) activeScene_ = scenes_[0].get();
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [scene](auto& p) { return p.get() == scene; });
    scenes_.erase(it);
    // The loop does not stop at a match, so the last loaded scene in the list ends up active: with
    // Default, the persistent scene, A and B left, that is B. If no such scene is left,
    // activeScene_ stays as it was.
    for (auto& s : scenes_)
        if (!s->persistent_ && s->loaded_ && s.get() != scenes_[0].get()) activeScene_ = s.get();
}

void World::doLoadScene(const std::string& name, LoadSceneMode mode) {
    // Looked up before anything is unloaded, so an unknown name leaves the present scenes as they
    // are.
    SceneBuilder builder = detail::findSceneBuilder(name);
    if (!builder) {
        logErrorF("Scene \"{}\" is not registered", name);
        return;
    }
    if (mode == LoadSceneMode::Single) {
        // Collected first because doUnloadScene erases from scenes_, which would break a loop over
        // it.
        std::vector<Scene*> doomed;
        for (auto& s : scenes_)
            if (!s->persistent_) doomed.push_back(s.get());
        for (Scene* s : doomed)
            doUnloadScene(s);
    }
    auto scene = std::make_unique<Scene>(name);
    Scene* raw = scene.get();
    scenes_.push_back(std::move(scene));
    Scene* previousActive = activeScene_;
    activeScene_ = raw; // objects the builder creates belong to the new scene
    // Covers the builder and also the awakes, which run when the batch below goes out of scope.
    // While it is above 0, loadScene() queues.
    ++loadDepth_;
    {
        AwakeBatch batch(*this);
        guarded("scene builder", [&] { builder(*raw); });
        // Set before the batch ends, so the awakes of the new scene can already find it through
        // findScene().
        raw->loaded_ = true;
    }
    --loadDepth_;
    // An additive load leaves the earlier scene active, unless that was the default scene; then
    // the new one stays active.
    if (mode == LoadSceneMode::Additive && previousActive && previousActive != scenes_[0].get())
        activeScene_ = previousActive;
}

// ---------------------------------------------------------------- messages and hooks

void World::postMessage(std::string object, std::string method, std::string argument) {
    std::lock_guard lock(messagesMutex_);
    messages_.emplace_back(std::move(object), std::move(method), std::move(argument));
}

void World::deliverMessages() {
    std::deque<std::tuple<std::string, std::string, std::string>> batch;
    {
        std::lock_guard lock(messagesMutex_);
        // Swapped out under the lock and delivered without it, so an onMessage may call
        // postMessage() without a deadlock; such a message goes out in the next frame.
        batch.swap(messages_);
    }
    for (auto& [object, method, arg] : batch) {
        SceneObject* target = findObject(object);
        if (!target) {
            logWarningF("Message {} for missing object \"{}\" dropped", method, object);
            continue;
        }
        // onMessage is called before handled is tested, so each component gets the message even
        // after another has accepted it. Handles are used because a handler may free one of the
        // components still to come.
        bool handled = false;
        std::vector<Handle<Component>> comps;
        for (auto& c : target->components_)
            comps.emplace_back(c.get());
        for (auto& h : comps)
            if (Component* c = h.get())
                // Init-captures: clang 14 (the fuzz build) cannot capture structured bindings.
                callComponent(c, "onMessage",
                              [&, c, &m = method, &a = arg] { handled = c->onMessage(m, a) || handled; });
        if (!handled) logWarningF("No component of \"{}\" handles the message {}", object, method);
    }
}

World::HookId World::addFrameHook(FramePhase phase, std::function<void()> fn) {
    // Ids start at 1, so 0 never names a hook.
    HookId id = ++nextHookId_;
    hooks_.push_back({id, phase, std::move(fn)});
    return id;
}

void World::removeFrameHook(HookId id) {
    std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}

void World::runHooks(FramePhase phase) {
    // The functions are copied, so a hook may add or remove hooks while they run. One removed
    // during the pass can still run once more in it; one added waits for the next pass.
    std::vector<std::function<void()>> fns;
    for (auto& h : hooks_)
        if (h.phase == phase) fns.push_back(h.fn);
    for (auto& f : fns)
        guarded("frame hook", f);
}

void World::dispatchPreRender(Component& camera) {
    std::vector<Handle<Component>> comps;
    for (auto& c : camera.owner_->components_)
        comps.emplace_back(c.get());
    for (auto& h : comps)
        if (Component* c = h.get(); c && c->started_ && c->isActiveAndEnabled())
            callComponent(c, "onPreRender", [&, c] { c->onPreRender(camera); });
    guarded("preRender event", [&] { preRender_.invoke(camera); });
}

void World::setPaused(bool p) {
    if (paused_ == p) return;
    paused_ = p;
    // A copy, because a callback may create components and so reallocate components_.
    auto comps = components_;
    for (Component* c : comps)
        if (c && c->awakened_ && !c->destroyPending_)
            callComponent(c, "onApplicationPause", [&, c] { c->onApplicationPause(p); });
    guarded("pause event", [&] { pauseChanged_.invoke(p); });
}

void World::quit() {
    if (quitRequested_) return;
    // Sets the flag and tells the components and listeners, once. step() does not look at the
    // flag, so whoever runs the frames has to read quitRequested().
    quitRequested_ = true;
    auto comps = components_;
    for (Component* c : comps)
        if (c && c->awakened_ && !c->destroyPending_)
            callComponent(c, "onApplicationQuit", [c] { c->onApplicationQuit(); });
    guarded("quit event", [&] { quitting_.invoke(); });
}

// ---------------------------------------------------------------- routines

RoutineHandle World::startRoutine(Component& host, Routine r) {
    if (!r.valid()) return {};
    if (!host.owner_->activeInHierarchy() || host.destroyPending_) {
        logWarningF("Routine not started: \"{}\" is inactive", host.owner_->name());
        return {};
    }
    // release() gives the coroutine handle to the world, which destroys it when the routine is
    // stopped or in the sweep at the end of runRoutines().
    return RoutineHandle(launch(host, r.release()));
}

std::shared_ptr<RoutineState> World::launch(Component& host, Routine::Handle h) {
    auto s = std::make_shared<RoutineState>();
    s->handle = h;
    s->host = &host;
    s->hostToken = host.lifeToken();
    h.promise().state = s.get();
    routines_.push_back(s);
    // Listed and counted before the first resume, because the body runs at once up to its first
    // wait. If it deactivates its own host there, stopRoutinesOf is called only when the count is
    // above 0.
    ++host.routineCount_;
    resumeState(*s);
    return s;
}

bool World::resumeState(RoutineState& s) {
    // While this is set, stopping the routine only marks it cancelled: a coroutine's frame must
    // not be destroyed while it is executing.
    s.running = true;
    s.handle.resume();
    s.running = false;
    auto& p = s.handle.promise();
    if (p.error) {
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& e) {
            // The body may have destroyed its own host, so the token is asked before s.host is
            // used.
            logErrorF("Routine on \"{}\" threw: {}", s.hostToken->object ? s.host->owner_->name() : "?",
                      e.what());
        } catch (...) {
            logError("Routine threw an unknown exception");
        }
        p.error = nullptr;
        s.done = true;
    }
    if (s.handle.done()) s.done = true;
    return s.done;
}

void World::stopRoutine(const RoutineHandle& h) {
    auto s = h.lock();
    if (!s || s->done) return;
    s->cancelled = true;
    if (!s->running && s->handle) {
        s->handle.destroy();
        s->handle = {};
    }
}

// The token comparison tells this host from a freed one that had the same address. Stopped states
// stay in routines_, and routineCount_ falls only when runRoutines() sweeps them out.
void World::stopRoutinesOf(Component& host) {
    for (auto& s : routines_)
        if (s->host == &host && !s->done && !s->cancelled && s->hostToken->object == &host) {
            s->cancelled = true;
            if (!s->running && s->handle) {
                s->handle.destroy();
                s->handle = {};
            }
        }
}

void World::runRoutines() {
    const std::int64_t frame = time_.frameCount;
    // Fixed before the loop: a routine started during the pass has already run to its first wait
    // in launch() and is next looked at in the following frame.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A shared copy, because resuming a routine may start another and so reallocate routines_.
        std::shared_ptr<RoutineState> s = routines_[i];
        if (s->done || s->cancelled || !s->handle) continue;
        if (!s->hostToken->object) {
            s->cancelled = true;
            continue;
        }
        auto& p = s->handle.promise();
        bool ready = false;
        switch (p.wait) {
        case WaitKind::None:
            ready = true;
            break;
        case WaitKind::NextFrame:
            // With waitFrame 7 the routine stays put in frame 7 and goes on in frame 8 at the
            // earliest. The timed waits use the same test, so even a delay of zero skips to a
            // later frame.
            ready = frame > p.waitFrame;
            break;
        case WaitKind::ScaledSeconds:
            ready = frame > p.waitFrame && time_.time >= p.waitUntil;
            break;
        case WaitKind::RealSeconds:
            ready = frame > p.waitFrame && realtimeSinceStartup() >= p.waitUntil;
            break;
        case WaitKind::Until:
            if (frame > p.waitFrame) {
                try {
                    ready = !p.predicate || p.predicate();
                } catch (...) {
                    logError("Routine wait condition threw; routine stopped");
                    s->cancelled = true;
                    continue;
                }
            }
            break;
        case WaitKind::Child:
            // A cancelled child also releases its parent, which would otherwise wait for ever.
            ready = !p.child || p.child->done || p.child->cancelled;
            break;
        }
        if (!ready) continue;
        // The old wait is cleared before resuming, since the body sets its next wait while it
        // runs; clearing it afterwards would wipe that one.
        p.wait = WaitKind::None;
        p.child.reset();
        p.predicate = nullptr;
        resumeState(*s);
        // A parent awaiting a routine that just ended carries on in the same frame.
        for (auto cur = s; cur->done;) {
            auto parent = cur->waiter.lock();
            if (!parent || parent->done || parent->cancelled || !parent->handle || parent->running) break;
            auto& pp = parent->handle.promise();
            // The parent goes on only if it is still waiting for this very routine. If it ends
            // too, the loop moves up: when C ends, B awaiting C and then A awaiting B can both
            // finish in this pass.
            if (pp.wait != WaitKind::Child || pp.child != cur) break;
            pp.wait = WaitKind::None;
            pp.child.reset();
            resumeState(*parent);
            cur = parent;
        }
    }
    // Forget ended routines.
    std::erase_if(routines_, [](const std::shared_ptr<RoutineState>& s) {
        if (!(s->done || s->cancelled) || s->running) return false;
        // The host's count drops here for ended and cancelled routines alike, and only if the host
        // still exists.
        if (s->hostToken->object) --s->host->routineCount_;
        if (s->handle) {
            s->handle.destroy();
            s->handle = {};
        }
        return true;
    });
}

// ---------------------------------------------------------------- the frame

void World::step(float unscaledDelta) {
    inFrame_ = true;
    // At the default maximum a 2 second stall counts as a frame of about 0.333 seconds, and a
    // negative delta counts as 0.
    float dt = std::clamp(unscaledDelta, 0.f, time_.maximumDeltaTime);
    ++time_.frameCount;
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += dt;

    // Scene loads asked for over frames happen now.
    if (!asyncLoads_.empty()) {
        // Taken out of the member first, so a load requested by a completion callback waits for
        // the next frame.
        auto loads = std::move(asyncLoads_);
        asyncLoads_.clear();
        for (auto& [what, op] : loads) {
            doLoadScene(what.first, what.second);
            op->progress = 1.f;
            op->isDone = true;
            if (op->completed) guarded("scene load completion", op->completed);
        }
    }
    deliverMessages();
    input_->beginFrame();
    runHooks(FramePhase::AfterInput);

    auto forEachStarted = [this](const char* what, auto&& call) {
        // Components added during the pass are left for the next one. The slot is read by index
        // each time because a callback may reallocate the list, null a slot, or disable a
        // component further on.
        const std::size_t n = components_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = components_[i];
            if (c && c->started_ && !c->destroyPending_ && c->isActiveAndEnabled())
                callComponent(c, what, [&] { call(c); });
        }
    };

    if (time_.fixedDeltaTime > 0) {
        // With a step of 0.02 and a scaled frame of 0.05, two steps run and about 0.01 is carried
        // over to the next frame.
        fixedAccumulator_ += time_.deltaTime;
        int steps = 0;
        while (fixedAccumulator_ >= time_.fixedDeltaTime && steps < 10) {
            forEachStarted("fixedUpdate", [](Component* c) { c->fixedUpdate(); });
            fixedAccumulator_ -= time_.fixedDeltaTime;
            ++steps;
        }
        // A frame of 0.333 seconds would need 16 steps of 0.02; 10 run and the remaining 0.133 or
        // so is dropped instead of carried over.
        if (steps == 10) fixedAccumulator_ = 0; // do not spiral after a long stall
    }

    {
        const std::size_t n = components_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = components_[i];
            if (c && c->awakened_ && !c->started_ && !c->destroyPending_ && c->isActiveAndEnabled()) {
                // Set before the call, so start runs once even if it throws. As fixed steps come
                // earlier in the frame, a component's first fixedUpdate is in a later frame than
                // its start.
                c->started_ = true;
                callComponent(c, "start", [c] { c->start(); });
            }
        }
    }
    forEachStarted("update", [](Component* c) { c->update(); });
    runRoutines();
    forEachStarted("lateUpdate", [](Component* c) { c->lateUpdate(); });

    runHooks(FramePhase::Culling);
    runHooks(FramePhase::Render);
    runHooks(FramePhase::UI);

    // Objects queued by destroy() live through the render hooks and go here. The loads come after,
    // when no loop over components_ is under way, so a Single load can free the old scenes.
    runDestroys();
    runPendingLoads();
    if (componentsHaveHoles_) {
        // Closing the holes shifts later components: A, null, C becomes A, C, and C's updateIndex_
        // must go from 2 to 1. With a stale index retireComponent would not find the slot and
        // would leave a dangling pointer in it.
        std::erase(components_, nullptr);
        for (std::size_t i = 0; i < components_.size(); ++i)
            components_[i]->updateIndex_ = i;
        componentsHaveHoles_ = false;
    }
    // inFrame_ is still true here, so a destroy() or loadScene() from one of these hooks is queued
    // and carried out near the end of the next step().
    runHooks(FramePhase::EndOfFrame);
    inFrame_ = false;
}

} // namespace plat
