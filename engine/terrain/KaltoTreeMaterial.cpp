#include "engine/terrain/KaltoTreeMaterial.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

void KaltoTreeMaterial::awake() {
    if (KaltoTreeMaterial* first = instance_.get(); first && first != this) {
        world().destroy(&sceneObject());
        return;
    }
    instance_ = this;
}

void KaltoTreeMaterial::onDestroy() {
    if (instance_.get() == this) instance_.reset();
}
