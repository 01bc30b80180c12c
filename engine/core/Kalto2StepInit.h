#pragma once
// Base of the components of pooled tile objects: set up once when the object is first used, then
// reset every time the pool hands it out again.
#include "platform/core/Component.h"

class Kalto2StepInit : public plat::Component {
public:
    // The first call runs oneTimeInit then recycleInit; every later call only recycleInit.
    void init() {
        if (!initDone) {
            oneTimeInit();
            initDone = true;
        }
        recycleInit();
    }
    bool isInitDone() const { return initDone; }

protected:
    // Sibling lookups, colliders and the like: once per pooled object.
    virtual void oneTimeInit() = 0;
    // Reset and request data: on every reuse.
    virtual void recycleInit() = 0;

    bool initDone = false;
};
