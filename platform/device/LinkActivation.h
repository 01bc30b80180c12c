#pragma once
// The phone's link activation: a link of the app's own scheme, or a web link of the main host, that
// the system hands to the app. On this system links come from the command line (--open URL). A link
// raised while nobody listens is kept and handed to the first listener that registers, as a phone
// hands the launch link to the app once it has started. Main thread only.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace plat {

struct LinkActivation {
    std::string url;
};

class LinkActivationEvent {
public:
    using Listener = std::function<void(const LinkActivation&)>;
    using Id = std::size_t;

    // The process-wide event.
    static LinkActivationEvent& shared();

    // Registers a listener; links kept while nobody listened are handed to it at once, in order.
    Id add(Listener listener);
    void remove(Id id);
    // Hands the link to every listener, or keeps it when there is none.
    void raise(const std::string& url);

    std::size_t listenerCount() const;
    std::size_t pendingCount() const { return pending_.size(); }
    // Forgets listeners and kept links (tests).
    void reset();

private:
    struct Entry {
        Id id;
        Listener listener;
    };
    std::vector<Entry> listeners_;
    std::vector<std::string> pending_;
    Id next_ = 1;
};

} // namespace plat
