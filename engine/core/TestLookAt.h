#pragma once
// Debug aid: looks at a target every frame, then pitches -90 degrees about its own x axis.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"

class TestLookAt : public plat::Component {
public:
    plat::Handle<plat::SceneObject> target;

protected:
    void update() override {
        plat::SceneObject* t = target.get();
        if (!t) return;
        transform().lookAt(t->transform().position());
        transform().rotate(plat::vec::right, -90.f, plat::Space::Self);
    }
};
