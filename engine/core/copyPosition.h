#pragma once
// Debug aid: follows a target's horizontal position every frame, keeping its own height.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"

class copyPosition : public plat::Component {
public:
    plat::Handle<plat::SceneObject> target;

protected:
    void update() override {
        plat::SceneObject* t = target.get();
        if (!t) return;
        const plat::Vector3 p = t->transform().position();
        transform().setPosition({p.x, transform().position().y, p.z});
    }
};
