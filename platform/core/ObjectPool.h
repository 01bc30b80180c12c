#pragma once
// A pool of objects built from one template. take() hands out a parked object (or builds a new one),
// activates it and tells its components onTakeFromPool; release() tells them onReturnToPool (also
// when inactive), deactivates the object and parks it. A pool has no capacity limit and keeps
// every object returned to it; objects destroyed elsewhere (a scene unload) are forgotten.
#include "platform/core/Handle.h"

#include <cstddef>
#include <string>
#include <vector>

namespace plat {

class SceneObject;
class World;

class ObjectPool {
public:
    ObjectPool(World& world, std::string templateName) : world_(world), template_(std::move(templateName)) {}

    const std::string& templateName() const { return template_; }

    // A ready object under `parent` (null: the scene root), or null when the template is unknown.
    SceneObject* take(SceneObject* parent = nullptr);
    void release(SceneObject* obj);

    std::size_t parkedCount();
    std::size_t createdCount() const { return created_; }

private:
    static void notify(SceneObject& o, bool take);

    World& world_;
    std::string template_;
    std::vector<Handle<SceneObject>> parked_;
    std::size_t created_ = 0;
};

} // namespace plat
