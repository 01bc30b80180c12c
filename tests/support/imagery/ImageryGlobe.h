#pragma once
// A test globe that streams imagery and terrain from the loopback tile server through the real
// request queue, transport (a client of the test's own) and result processors: the GlobeScene with
// its layer and an elevation source pointed at the server, the texture registry, the imagery
// processor with an error image, and the background-job components of the image cache. The layer serves
// "<server>/imagery/<layer>/z/x/y.<ext>" in the tile-id colours of TileImages.h.
#include "tests/support/engine/GlobeScene.h"
#include "tests/support/tiles/TileImages.h"

#include <chrono>
#include <memory>
#include <string>

namespace plat {
class Texture;
class WebClient;
} // namespace plat
class GeoTiffElevationProvider;
class ImageryDisplay;
class KaltoImageryProcessor;
class MultiDataProvider;
class OSMImageryProvider;
class VL_ImageryReferenceService;

namespace vtest {

class LoopbackTileServer;

struct ImageryGlobeSettings {
    GlobeSettings globe{};
    std::string layer = "osm";
    ImageFormat format = ImageFormat::Png;
    bool terrain = true; // terrain from the server; off: no elevation source (bare grids)
};

class ImageryGlobe {
public:
    ImageryGlobe(SceneHarness& h, LoopbackTileServer& server, plat::WebClient& client,
                 ImageryGlobeSettings s = {});
    ~ImageryGlobe();

    SceneHarness& harness;
    plat::WebClient& client;
    GlobeScene globe;
    MultiDataProvider* multi = nullptr;
    OSMImageryProvider* layer = nullptr;
    GeoTiffElevationProvider* terrain = nullptr;
    KaltoImageryProcessor* processor = nullptr;
    VL_ImageryReferenceService* registry = nullptr;
    std::shared_ptr<plat::Texture> errorImage; // 4 x 4 magenta

    // Steps frames, waiting for the network and the workers in between, until `done` holds.
    template <typename Pred>
    bool pumpUntil(Pred done, std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Until no tile work has been in flight for a few frames.
    bool pumpUntilLoaded(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // One frame, then the wait for the network and the workers.
    void frame();

    // The display of the live tile with these numbers, or null.
    ImageryDisplay* displayOf(const GoogleTile& tile) const;
    std::vector<ImageryDisplay*> liveDisplays() const;
};

template <typename Pred>
bool ImageryGlobe::pumpUntil(Pred done, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        frame();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
    }
}

} // namespace vtest
