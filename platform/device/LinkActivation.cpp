/*
 * Links and listeners meet here: raise() calls the registered listeners or queues the link, and
 * add() replays the queue through raise() once a listener exists.
 */
#include "platform/device/LinkActivation.h"

#include <algorithm>

namespace plat {

LinkActivationEvent& LinkActivationEvent::shared() {
    static LinkActivationEvent event;
    return event;
}

LinkActivationEvent::Id LinkActivationEvent::add(Listener listener) {
    const Id id = next_++;
    listeners_.push_back({id, std::move(listener)});
    // The queue is emptied before the replay, so a listener that calls add() itself does not
    // replay the same links, and a link that raise() has to keep again does not disturb this loop.
    std::vector<std::string> kept;
    kept.swap(pending_);
    for (const std::string& url : kept)
        raise(url);
    return id;
}

void LinkActivationEvent::remove(Id id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

void LinkActivationEvent::raise(const std::string& url) {
    if (listeners_.empty()) {
        pending_.push_back(url);
        return;
    }
    // A listener may register or unregister while it runs: call a copy.
    const std::vector<Entry> now = listeners_;
    for (const Entry& e : now)
        if (e.listener) e.listener(LinkActivation{url});
}

std::size_t LinkActivationEvent::listenerCount() const {
    return listeners_.size();
}

void LinkActivationEvent::reset() {
    listeners_.clear();
    pending_.clear();
}

} // namespace plat
