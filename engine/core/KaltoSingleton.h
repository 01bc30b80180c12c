#pragma once
// Bases of the services: one component of each service type per scene, reached through the static
// Instance(). Each service type T names itself with `static constexpr std::string_view kTypeName`,
// used for the object a missing service is created on and for the duplicate log line.
//
// Instance() must be called on the main thread only; background work reads what it needs first.
#include "platform/core/Handle.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

#include <cassert>
#include <string>
#include <string_view>

namespace kalto_detail {

// The one live (active) T of the loaded scenes, cached weakly in `cache`. With several, logs the
// duplicate line and returns null; with none, returns null and `none` is set.
template <typename T>
T* findSingle(plat::Handle<T>& cache, bool& none) {
    assert(plat::isMainThread() && "services are reached on the main thread only");
    none = false;
    if (T* cached = cache.get()) return cached;
    std::vector<T*> found = plat::findObjectsOfType<T>();
    if (found.size() == 1) {
        cache = found.front();
        return found.front();
    }
    if (found.empty()) {
        none = true;
        return nullptr;
    }
    plat::logError("Singleton have multiple instance in the scene : " + std::string(T::kTypeName));
    return nullptr;
}

} // namespace kalto_detail

// A service that is created on first access when the scene has none.
template <typename T>
class KaltoSingleton : public plat::Component {
public:
    // The scene's T, found or created. Null only while the scene holds more than one T (logged).
    static T* Instance() {
        bool none = false;
        if (T* t = kalto_detail::findSingle(instance, none)) return t;
        if (!none) return nullptr;
        plat::SceneObject* obj = plat::SceneObject::create(std::string(T::kTypeName));
        T* created = obj->addComponent<T>();
        instance = created;
        return created;
    }

protected:
    // Cached weakly: a destroyed service (or one of an unloaded scene) reads as absent.
    static inline plat::Handle<T> instance;
};

// For scene builders: adds the service T to `obj` unless the world already holds one (active or
// not), which would make every Instance() of T absent. A second placement is refused with an error
// log and the existing service is returned, so a scene can never carry a duplicate.
template <typename T>
T* placeService(plat::SceneObject& obj) {
    if (auto existing = obj.world().template findObjectsOfType<T>(true); !existing.empty()) {
        plat::logError("Service placed twice in the scene, second one refused : " +
                       std::string(T::kTypeName));
        return existing.front();
    }
    return obj.addComponent<T>();
}
