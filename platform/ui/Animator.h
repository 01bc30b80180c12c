#pragma once
// A state machine of named states. play(name) enters a state and runs its entry action (where a
// scene builder puts the state's look: moves, colours, shown objects); the default state is
// entered when the animator starts. Playing an unknown state logs a warning and changes nothing.
#include "platform/core/Component.h"
#include "platform/core/Event.h"

#include <functional>
#include <map>
#include <string>

namespace plat {

class Animator final : public Component {
public:
    using StateAction = std::function<void(Animator&)>;

    void addState(const std::string& name, StateAction onEnter = {});
    bool hasState(const std::string& name) const { return states_.count(name) != 0; }
    void setDefaultState(const std::string& name) { defaultState_ = name; }
    void play(const std::string& name);
    // The current state, "" before any.
    const std::string& currentState() const { return current_; }
    Event<const std::string&>& stateEntered() { return stateEntered_; }

protected:
    void start() override;

private:
    std::map<std::string, StateAction> states_;
    std::string defaultState_;
    std::string current_;
    Event<const std::string&> stateEntered_;
};

} // namespace plat
