#pragma once
// A two-state animator switch: `state` true means the second state (for the side menu: open).
// Main thread only.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <string>

namespace plat {
class Animator;
}

class SorvinToggleAnimatorState : public plat::Component {
public:
    plat::Handle<plat::Animator> animator;
    std::string state1, state2;
    bool state = false;

    // Plays state1 and clears `state` when it is set; else nothing.
    void switch2State1();
    // Plays state1 when `state` is set, else state2; then inverts `state`.
    void toggleState();
};
