#pragma once
// Multicast events: listeners run in the order they were added. Adding or removing listeners while
// the event runs is allowed; the change takes effect from the next invoke.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace plat {

template <typename... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using Id = std::uint64_t;

    Id addListener(Listener fn) {
        Id id = ++nextId_;
        listeners_.emplace_back(id, std::move(fn));
        return id;
    }
    // Removes the listener with this id; returns whether one was found.
    bool removeListener(Id id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if (it->first == id) {
                listeners_.erase(it);
                return true;
            }
        return false;
    }
    void removeAllListeners() { listeners_.clear(); }
    bool hasListeners() const { return !listeners_.empty(); }
    std::size_t listenerCount() const { return listeners_.size(); }

    void invoke(Args... args) const {
        auto copy = listeners_; // listeners may change the list
        for (auto& [id, fn] : copy)
            if (fn) fn(args...);
    }
    void operator()(Args... args) const { invoke(args...); }

private:
    std::vector<std::pair<Id, Listener>> listeners_;
    Id nextId_ = 0;
};

} // namespace plat
