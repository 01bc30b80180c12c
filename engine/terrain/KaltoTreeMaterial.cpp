#include "engine/terrain/KaltoTreeMaterial.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

void KaltoTreeMaterial::awake() {
    if (KaltoTreeMaterial* first = instance_.get(); first && first != this) {
        duplicate_ = true; // removed at start: destroying an object inside its own awake is not safe
        return;
    }
    instance_ = this;
}

void KaltoTreeMaterial::start() {
    if (duplicate_) world().destroy(&sceneObject());
}

void KaltoTreeMaterial::onDestroy() {
    if (instance_.get() == this) instance_.reset();
}
