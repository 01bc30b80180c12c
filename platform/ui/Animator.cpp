/*
 * Entering a state makes it current first, then runs its action, then tells the listeners.
 */
#include "platform/ui/Animator.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace plat {

void Animator::addState(const std::string& name, StateAction onEnter) {
    states_[name] = std::move(onEnter);
}

void Animator::play(const std::string& name) {
    auto it = states_.find(name);
    if (it == states_.end()) {
        logWarningF("Animator on \"{}\" has no state \"{}\"", sceneObject().name(), name);
        return;
    }
    // Copied because name may refer to a string of this animator, as defaultState_ does from
    // start(), which the action could change or destroy.
    const std::string entered = name;
    current_ = entered;
    StateAction action = it->second; // the action may change the states
    Handle<Animator> self(this);
    if (action) action(*this);
    if (self) stateEntered_.invoke(entered); // unless the action destroyed the animator
}

void Animator::start() {
    // A state played before the start is kept, and the default is skipped.
    if (current_.empty() && !defaultState_.empty()) play(defaultState_);
}

} // namespace plat
