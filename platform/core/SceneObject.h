/*
 * Joins a transform, the active flags and a list of owned components into one object, with typed
 * lookups over the components. The lookups across the tree follow the transform's links and turn
 * each transform back into its object with fromTransform. addComponent builds the component and
 * passes it to attach, which takes ownership and registers it with the world. Objects and
 * components marked for destruction stay in their lists for a while, so the component lookups and
 * find skip them.
 */
#pragma once
// A scene object: name, active flag, layer, transform and components. Created through
// SceneObject::create (in the current world); owned by the world; destroyed at the end of the frame.
#include "platform/core/Component.h"
#include "platform/math/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class Scene;
class World;

// The listener base is private, so outside code can't treat the object as a listener;
// fromTransform can make the cast because it is a member.
class SceneObject final : public Object, private Transform::Listener {
public:
    // A new active object in the current world, under `parent` or at the root of the active scene.
    static SceneObject* create(std::string name, SceneObject* parent = nullptr);

    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    SceneObject* parent() const;
    void setParent(SceneObject* parent, bool worldPositionStays = true);
    std::size_t childCount() const { return transform_.childCount(); }
    SceneObject* child(std::size_t i) const;
    // The descendant at a "/"-separated path of names ("Panel/OkButton"), or null.
    SceneObject* find(std::string_view path) const;
    // "Root/Child/This".
    std::string path() const;

    Scene* scene() const; // the scene of the root object
    World& world() const { return *world_; }
    bool destroyPending() const { return destroyPending_; }

    template <typename T, typename... Args>
    T* addComponent(Args&&... args) {
        // The constructor of T runs before attach sets owner_, so it can't reach this object
        // through the component's own getComponent or addComponent.
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    template <typename T>
    T* getComponent() const {
        // The cast also matches base classes and interfaces of the component, so T need not be the
        // exact type added. With several matches, the one added first wins.
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
        return out;
    }
    // Depth first, this object first; inactive objects only when asked.
    template <typename T>
    T* getComponentInChildren(bool includeInactive = false) const {
        // An inactive object ends the search of its whole branch, since nothing below it can be
        // active in the hierarchy.
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (Transform* ct : transform_.children())
            if (T* t = fromTransform(ct)->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <typename T>
    T* getComponentInParent() const {
        // Starts at this object itself and ignores the active flags, unlike the searches
        // downwards.
        for (const SceneObject* o = this; o; o = o->parent())
            if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    // The live list, including components marked for destruction. Adding a component while
    // iterating over it can invalidate the iterators; getComponents returns a separate vector
    // instead.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // The cast is unchecked, so it relies on the transform's listener being a SceneObject. Null
    // passes through, which is how parent() gives null for a root.
    static SceneObject* fromTransform(const Transform* t) {
        return t ? static_cast<SceneObject*>(t->listener()) : nullptr;
    }

private:
    friend class World;
    friend class Component;
    SceneObject(World& world, std::string name);

    // All levels append to the same vector, parents before children. For A with children B and C,
    // and D under B, the order is A, B, D, C.
    template <typename T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto* t : getComponents<T>())
            out.push_back(t);
        for (Transform* ct : transform_.children())
            fromTransform(ct)->collectInChildren<T>(out, includeInactive);
    }
    void attach(std::unique_ptr<Component> c);
    void onTransformParentChanged(Transform* oldParent) override;
    void refreshActiveInHierarchy();

    World* world_;
    std::string name_;
    std::string tag_;
    int layer_ = 0;
    bool activeSelf_ = true;
    // Cached result of activeSelf_ here and on every ancestor; refreshActiveInHierarchy must run
    // after either the flag or the parent changes.
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    Scene* scene_ = nullptr; // kept on root objects only
    std::size_t index_ = 0;  // slot in the world's object list
    Transform transform_;
    // Held by pointer, so the raw pointers given out by addComponent stay valid when the vector
    // grows.
    std::vector<std::unique_ptr<Component>> components_;
};

// Defined after the class because the body needs SceneObject to be complete.
template <typename T>
T* Component::getComponent() const {
    return owner_->getComponent<T>();
}
template <typename T, typename... Args>
T* Component::addComponent(Args&&... args) {
    return owner_->addComponent<T>(std::forward<Args>(args)...);
}

} // namespace plat
