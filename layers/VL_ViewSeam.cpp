#include "layers/VL_ViewSeam.h"

#include "app/Vallora_AppViewManager.h"
#include "platform/core/World.h"

void VL_ViewSeam::switch2View(const std::string& name) {
    current() = name;
    if (handler()) {
        handler()(name);
        return;
    }
    // Looked up, not created: a scene without screens has nothing to switch.
    if (plat::World* world = plat::World::currentOrNull())
        if (auto* views = world->findObjectOfType<Vallora_AppViewManager>(true)) views->switch2View(name);
}
