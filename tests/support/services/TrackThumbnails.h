#pragma once
// The thumbnails of the loopback track API's stored tracks, served by the image proxy of
// WebLinkRoutes as the real proxy fetches them from "<main host>/<user>/tracks/<uid>/thumbnail": an
// 8x8 PNG per stored track in a colour made from its uid. Other addresses, and tracks the server
// does not hold, are left to the proxy (404).
#include "tests/support/services/TrackApiServer.h"
#include "tests/support/services/WebLinkRoutes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vtest {

class TrackThumbnails {
public:
    static constexpr int kSize = 8;

    TrackThumbnails(TrackApiServer& tracks, WebLinkRoutes& proxy);

    // The colour of that track's picture (opaque).
    static std::array<std::uint8_t, 3> colourOf(const std::string& uid);
    // The uids whose thumbnail the proxy served, in order.
    std::vector<std::string> served() const;

private:
    struct State {
        mutable std::mutex mutex;
        std::vector<std::string> served;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace vtest
