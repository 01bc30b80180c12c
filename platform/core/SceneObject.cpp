/*
 * Implements the object tree on top of Transform: parent and child links live in the transforms,
 * and fromTransform leads from a transform back to its object. A change of parent comes in through
 * onTransformParentChanged, which updates the scene's root list and then the active state. That
 * state is cached per object and pushed down the tree, with the world told about each object whose
 * value flips.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/World.h"

#include <algorithm>

namespace plat {

SceneObject::SceneObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(this) {}

SceneObject::~SceneObject() {
    // Components go first: their destructors may still look at the object.
    components_.clear();
}

SceneObject* SceneObject::create(std::string name, SceneObject* parent) {
    return World::current().newObject(std::move(name), parent);
}

SceneObject* SceneObject::parent() const {
    return fromTransform(transform_.parent());
}

void SceneObject::setParent(SceneObject* p, bool worldPositionStays) {
    transform_.setParent(p ? &p->transform_ : nullptr, worldPositionStays);
}

SceneObject* SceneObject::child(std::size_t i) const {
    return fromTransform(transform_.child(i));
}

SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* cur = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "/A//B/" finds the same object as "A/B", and an empty path
        // gives this object itself.
        if (part.empty()) continue;
        const SceneObject* next = nullptr;
        for (Transform* t : cur->transform_.children()) {
            SceneObject* o = fromTransform(t);
            if (o->name_ == part && !o->destroyPending_) {
                next = o;
                break;
            }
        }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<SceneObject*>(cur);
}

std::string SceneObject::path() const {
    std::string p = name_;
    for (SceneObject* o = parent(); o; o = o->parent())
        p = o->name_ + "/" + p;
    return p;
}

Scene* SceneObject::scene() const {
    const SceneObject* o = this;
    while (SceneObject* p = o->parent())
        o = p;
    return o->scene_;
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActiveInHierarchy();
}

void SceneObject::refreshActiveInHierarchy() {
    SceneObject* p = parent();
    bool now = activeSelf_ && (!p || p->activeInHierarchy_);
    // A child's state depends only on its own flag and this value, so when the value stays the
    // same the subtree is already right. Switching off an object under an inactive parent changes
    // activeSelf_ and stops here.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    world_->activationChanged(*this, now);
    auto kids = transform_.children(); // callbacks may change the hierarchy
    for (Transform* t : kids)
        fromTransform(t)->refreshActiveInHierarchy();
}

void SceneObject::onTransformParentChanged(Transform* oldParent) {
    // The transform already has its new parent here, and a former child has no scene_ of its own,
    // so its old scene is found by climbing from the old parent.
    Scene* oldScene = oldParent ? fromTransform(oldParent)->scene() : scene_;
    if (!oldParent && transform_.parent()) {
        // was a root, is a child now
        if (scene_) {
            auto& r = scene_->roots_;
            r.erase(std::remove(r.begin(), r.end(), this), r.end());
        }
        scene_ = nullptr;
    } else if (oldParent && !transform_.parent()) {
        scene_ = oldScene ? oldScene : world_->activeScene();
        if (scene_) scene_->roots_.push_back(this);
    }
    refreshActiveInHierarchy();
}

void SceneObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The owner is set before registration, so the world never receives a component without one.
    raw->owner_ = this;
    components_.push_back(std::move(c));
    world_->registerComponent(raw);
}

} // namespace plat
