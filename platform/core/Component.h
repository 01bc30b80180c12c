#pragma once
// Behaviour attached to a scene object. The world calls, on the main thread:
//   awake        once, when the component exists on an active object (after a builder finished)
//   onEnable / onDisable   when it becomes active-and-enabled or stops being so
//   start        once, before its first update
//   fixedUpdate, update, lateUpdate   every frame while active and enabled
//   onPreRender  before each camera renders (given that camera)
//   onDestroy    when it or its object is destroyed (at the end of the frame)
//   onApplicationPause / onApplicationQuit
//   onTakeFromPool / onReturnToPool   from an object pool, also on inactive objects
// An exception thrown by any of these is logged and the frame goes on.
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

class SceneObject;
class Transform;
class World;

class Component : public Object {
public:
    ~Component() override;

    SceneObject& sceneObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;

    template <typename T>
    T* getComponent() const;
    template <typename T, typename... Args>
    T* addComponent(Args&&... args);

    // Starts a routine hosted by this component; it runs until its first wait inside this call.
    // Refused (logged) while the object is inactive.
    RoutineHandle startRoutine(Routine r);
    void stopRoutine(const RoutineHandle& r);
    void stopAllRoutines();

    // Engine messages: return true when the method name was handled.
    virtual bool onMessage(std::string_view method, const std::string& argument);

protected:
    Component() = default;

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onPreRender(Component& camera) { (void)camera; }
    virtual void onDestroy() {}
    virtual void onApplicationPause(bool paused) { (void)paused; }
    virtual void onApplicationQuit() {}
    virtual void onTakeFromPool() {}
    virtual void onReturnToPool() {}

private:
    friend class SceneObject;
    friend class World;
    friend class ObjectPool;

    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awakened_ = false;
    bool started_ = false;
    bool enabledCalled_ = false; // onEnable ran and onDisable has not
    bool destroyPending_ = false;
    int routineCount_ = 0;
    std::size_t updateIndex_ = 0; // slot in the world's component list
};

} // namespace plat
