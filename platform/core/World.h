#pragma once
// The world runs frames. Fixed frame order:
//   1. time advances; engine messages are delivered; the input snapshot is taken; pending scene loads
//   2. fixed steps (fixedUpdate)      3. start of new components
//   4. update (creation order)        5. routines (next-frame and delay waits resume here)
//   6. lateUpdate                     7. frame hooks: culling, pre-render + rendering, UI
//   8. deferred destroys, end-of-frame hooks
// One world is current per thread of control; SceneObject::create and the find functions use it.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace plat {

class Input;
class ObjectPool;

enum class FramePhase { AfterInput, Culling, Render, UI, EndOfFrame };

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The current world (the most recently constructed one that is still alive, unless set).
    static World& current();
    static World* currentOrNull();
    static void setCurrent(World* w);
    // Unique in the process and never reused, unlike the address: work that outlives its world
    // can tell it is gone.
    std::uint64_t serial() const { return serial_; }

    // Runs one frame with `unscaledDelta` seconds (clamped to maximumDeltaTime).
    void step(float unscaledDelta);
    bool inFrame() const { return inFrame_; }

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    double realtimeSinceStartup() const;
    Input& input() { return *input_; }
    Screen& screen() { return screen_; }

    // --- objects
    void destroy(SceneObject* obj); // at the end of this frame (now, outside a frame)
    void destroy(Component* c);
    void destroyImmediate(SceneObject* obj);
    void dontDestroyOnLoad(SceneObject* obj);

    template <typename T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (c && !c->destroyPending_)
                if (auto* t = dynamic_cast<T*>(c);
                    t && (includeInactive || c->sceneObject().activeInHierarchy()))
                    out.push_back(t);
        return out;
    }
    template <typename T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (Component* c : components_)
            if (c && !c->destroyPending_)
                if (auto* t = dynamic_cast<T*>(c);
                    t && (includeInactive || c->sceneObject().activeInHierarchy()))
                    return t;
        return nullptr;
    }
    // An active object by name, or by a "/"-separated path from a root object.
    SceneObject* findObject(std::string_view nameOrPath) const;
    std::vector<SceneObject*> rootObjects() const;
    std::size_t objectCount() const { return objects_.size(); }

    // --- templates and pools
    // Builds the named template under `parent` (or at the root); null for an unknown name.
    SceneObject* instantiate(const std::string& templateName, SceneObject* parent = nullptr);
    ObjectPool& poolFor(const std::string& templateName);

    // Batches creation: components added inside get awake when the outermost scope ends.
    class AwakeBatch {
    public:
        explicit AwakeBatch(World& w) : w_(w) { ++w_.awakeSuspended_; }
        ~AwakeBatch() { w_.endAwakeBatch(); }
        AwakeBatch(const AwakeBatch&) = delete;
        AwakeBatch& operator=(const AwakeBatch&) = delete;

    private:
        World& w_;
    };

    // --- scenes
    // Inside a frame the load happens at its end; outside a frame at once. A load asked for while
    // another scene is being built (from an awake) follows right after that build.
    void loadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads during the next frame; the operation reports when it is done.
    std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    void unloadScene(const std::string& name);
    Scene* activeScene() const { return activeScene_; }
    void setActiveScene(Scene* s) { activeScene_ = s; }
    Scene* findScene(const std::string& name) const;
    std::vector<Scene*> loadedScenes() const;
    // Objects created outside any loaded scene go to this one.
    Scene& defaultScene() { return *scenes_.front(); }

    // --- engine messages: `method` with one text argument on the active object named `object`.
    // Safe from any thread; delivered on the main thread at the start of the next frame.
    void postMessage(std::string object, std::string method, std::string argument);

    // --- hooks
    using HookId = std::uint64_t;
    HookId addFrameHook(FramePhase phase, std::function<void()> fn);
    void removeFrameHook(HookId id);
    // Called by the renderer for each camera before it draws: onPreRender of the components on the
    // camera's object, then the preRender event.
    void dispatchPreRender(Component& camera);
    Event<Component&>& preRender() { return preRender_; }

    // --- application state
    void setPaused(bool paused);
    bool paused() const { return paused_; }
    void quit();
    bool quitRequested() const { return quitRequested_; }
    Event<bool>& pauseChanged() { return pauseChanged_; }
    Event<>& quitting() { return quitting_; }

    // --- routines (used by Component)
    RoutineHandle startRoutine(Component& host, Routine r);
    void stopRoutine(const RoutineHandle& h);
    void stopRoutinesOf(Component& host);
    std::size_t routineCount() const { return routines_.size(); }

    // Runs `fn` guarding against exceptions, logging `what` on failure.
    static void guarded(const char* what, const std::function<void()>& fn);

private:
    friend class SceneObject;
    friend class Component;
    friend struct Routine::ChildAwaiter;
    friend struct detail::WaitAwaiter;

    SceneObject* newObject(std::string name, SceneObject* parent);
    void registerComponent(Component* c);
    void awakeComponent(Component* c);
    void endAwakeBatch();
    void activationChanged(SceneObject& obj, bool nowActive);
    void runDestroys();
    void destroyNow(SceneObject* obj);
    void destroyComponentNow(Component* c);
    // onDisable, onDestroy, routines stopped, out of the update list; the caller frees it.
    void retireComponent(Component* c);
    void deliverMessages();
    void runRoutines();
    void runHooks(FramePhase phase);
    void doLoadScene(const std::string& name, LoadSceneMode mode);
    void runPendingLoads();
    void doUnloadScene(Scene* scene);
    std::shared_ptr<RoutineState> launch(Component& host, Routine::Handle h);
    bool resumeState(RoutineState& s);
    template <typename F>
    void callComponent(Component* c, const char* what, F&& f);

    Time time_;
    double startRealtime_ = 0;
    std::unique_ptr<Input> input_;
    Screen screen_;
    bool inFrame_ = false;
    std::uint64_t serial_ = 0;
    bool paused_ = false;
    bool quitRequested_ = false;
    double fixedAccumulator_ = 0;

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Component*> components_; // creation order; null slots compacted at the end of frame
    bool componentsHaveHoles_ = false;
    std::vector<Handle<Component>> pendingAwake_;
    int awakeSuspended_ = 0;
    std::vector<std::shared_ptr<LifeToken>> pendingDestroy_;

    std::vector<std::unique_ptr<Scene>> scenes_; // [0] the default scene, [1] the persistent one
    Scene* activeScene_ = nullptr;
    std::vector<std::pair<std::string, LoadSceneMode>> pendingLoads_;
    int loadDepth_ = 0; // scene builds under way
    std::vector<std::pair<std::pair<std::string, LoadSceneMode>, std::shared_ptr<AsyncOperation>>>
        asyncLoads_;

    std::map<std::string, std::unique_ptr<ObjectPool>> pools_;

    std::mutex messagesMutex_;
    std::deque<std::tuple<std::string, std::string, std::string>> messages_;

    struct Hook {
        HookId id;
        FramePhase phase;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks_;
    HookId nextHookId_ = 0;

    std::vector<std::shared_ptr<RoutineState>> routines_;

    Event<bool> pauseChanged_;
    Event<> quitting_;
    Event<Component&> preRender_;
    World* previousCurrent_ = nullptr;
};

// Shorthands on the current world.
inline World& world() {
    return World::current();
}
inline void destroy(SceneObject* o) {
    World::current().destroy(o);
}
template <typename T>
std::vector<T*> findObjectsOfType(bool includeInactive = false) {
    return World::current().findObjectsOfType<T>(includeInactive);
}
template <typename T>
T* findObjectOfType(bool includeInactive = false) {
    return World::current().findObjectOfType<T>(includeInactive);
}

// Whether the caller runs on the thread that created the first world (the main thread); true on every
// thread before the first world exists. Any thread.
bool isMainThread();

} // namespace plat
