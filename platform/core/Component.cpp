#include "platform/core/Component.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace plat {

Component::~Component() = default;

Transform& Component::transform() const {
    return owner_->transform();
}
World& Component::world() const {
    return owner_->world();
}
const std::string& Component::name() const {
    return owner_->name();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy();
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!awakened_ || !owner_->activeInHierarchy()) return;
    if (on && !enabledCalled_) {
        enabledCalled_ = true;
        World::guarded("onEnable", [this] { onEnable(); });
    } else if (!on && enabledCalled_) {
        enabledCalled_ = false;
        World::guarded("onDisable", [this] { onDisable(); });
    }
}

RoutineHandle Component::startRoutine(Routine r) {
    return world().startRoutine(*this, std::move(r));
}
void Component::stopRoutine(const RoutineHandle& r) {
    world().stopRoutine(r);
}
void Component::stopAllRoutines() {
    world().stopRoutinesOf(*this);
}

bool Component::onMessage(std::string_view, const std::string&) {
    return false;
}

} // namespace plat
