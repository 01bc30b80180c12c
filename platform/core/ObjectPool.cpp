#include "platform/core/ObjectPool.h"

#include "platform/core/World.h"

namespace plat {
void ObjectPool::notify(SceneObject& o, bool take) {
    for (auto& c : o.components()) {
        Component* comp = c.get();
        World::guarded(take ? "onTakeFromPool" : "onReturnToPool",
                       [&] { take ? comp->onTakeFromPool() : comp->onReturnToPool(); });
    }
    for (std::size_t i = 0; i < o.childCount(); ++i)
        notify(*o.child(i), take);
}

SceneObject* ObjectPool::take(SceneObject* parent) {
    while (!parked_.empty()) {
        Handle<SceneObject> h = parked_.back();
        parked_.pop_back();
        if (SceneObject* o = h.get(); o && !o->destroyPending()) {
            o->setParent(parent, false);
            o->setActive(true);
            notify(*o, true);
            return o;
        }
    }
    SceneObject* o = world_.instantiate(template_, parent);
    if (!o) return nullptr;
    ++created_;
    notify(*o, true);
    return o;
}

void ObjectPool::release(SceneObject* obj) {
    if (!obj) return;
    notify(*obj, false);
    obj->setActive(false);
    parked_.emplace_back(obj);
}

std::size_t ObjectPool::parkedCount() {
    std::erase_if(parked_, [](const Handle<SceneObject>& h) { return !h; });
    return parked_.size();
}

} // namespace plat
