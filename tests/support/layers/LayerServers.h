#pragma once
// Fixed answers of the weather host, the thermals list, the avalanche bulletin service and the
// region centroid file, served by a loopback HTTP server, and a layer-suite fixture that sends the
// real requests through libcurl to it. Every value is derived from its hour and level, so a test
// can tell which array position an hour was read from.
#include "layers/VL_MarkerPlacer.h"
#include "platform/core/ThreadPool.h"
#include "platform/net/HostSettings.h"
#include "platform/net/WebClient.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/net/LoopbackHttpServer.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vtest {

// One answer of the forecast API: `hours` hourly values from the UTC hour `startUtc`
// ("yyyy-MM-ddTHH:mm"); `isNull(name, hour)` makes a value null.
struct OpenMeteoAnswer {
    std::string startUtc = "2024-05-01T00:00";
    int hours = 168;
    float elevation = 1234;
    std::function<bool(const std::string& name, int hour)> isNull;
    // Replaces value() where set.
    std::function<double(const std::string& name, int hour)> values;

    std::string json() const;
    // The value the answer gives for a series at an hour (before the /100 of cloud cover).
    static double value(const std::string& name, int hour);
};

// Regions and levels of the fixed avalanche files.
std::string ratingsFile();   // maxDangerRatings with "CH-1" 3, "CH-1:high" 4, "AT-7" 0, "IT-3" 6, "FR-2" 2
std::string centroidsFile(); // features for CH-1, AT-7, IT-3, FR-2 (parent ids "CH", "AT", "IT", "FR")
// A CAAML file of the bulletin group "CH" with the regions CH-1 (all-day danger split by elevation,
// earlier split ratings) and CH-9.
std::string bulletinFileCH();

// A marker placer that records what it is asked and keeps 3D contents alive.
class RecordingPlacer final : public IVL_MarkerPlacer {
public:
    struct Icon {
        VL_IconMarkerSpec spec;
        bool removed = false;
    };
    struct Box {
        plat::SceneObject* content = nullptr;
        float lat = 0, lng = 0, altitude = 0;
        bool removed = false;
    };
    std::map<MarkerId, Icon> icons;
    std::map<MarkerId, Box> boxes;

    MarkerId addMarker(const VL_IconMarkerSpec& spec) override;
    MarkerId add3DMarker(plat::SceneObject& content, float lat, float lng, float altitude,
                         float scale) override;
    void setColor(MarkerId id, const plat::Color& color) override;
    void removeFeature(MarkerId id) override;
    std::vector<const Icon*> liveIcons() const;
    std::vector<const Box*> liveBoxes() const;

private:
    MarkerId next_ = 0;
};

// A scene with the background jobs on a small pool, the HTTP processor on the real client, the
// weather, main, bulletin and file hosts pointed at the loopback server, and the recording placer.
class LayerFixture {
public:
    LayerFixture();
    ~LayerFixture();

    SceneHarness h;
    plat::ThreadPool pool{2};
    LoopbackHttpServer server;
    std::unique_ptr<plat::WebClient> client = std::make_unique<plat::WebClient>();
    RecordingPlacer placer;

    // Routes the fixed answers: "/v1/*", "/thermiks.json", "/eaws_bulletins/*" and the centroids.
    void routeAll();
    // Frames until `done` (bounded), waiting for the network and the pool in between.
    bool pump(const std::function<bool()>& done,
              std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // A few frames with everything in flight settled.
    void settle(int frames = 6);
    std::size_t requestsTo(const std::string& pathPrefix) const;

private:
    plat::HostSettings saved_;
};

} // namespace vtest
