#pragma once
// A tile server on loopback for tests and benchmarks, on top of the loopback HTTP server:
//   terrain  <base>/terrain/{z}/{x}/{y}.tif (also without ".tif"): a float GeoTIFF of the relief
//   imagery  <base>/imagery/<layer>/{z}/{x}/{y}.<png|jpg|webp>: the tile's colours (TileImages.h)
//   vector   <base>/vector/{z}/{x}/{y}.pbf: the vector tile of MvtBuilder.h's servedTile
// and the same tiles where the "Map" scene's sources look for them when their hosts point here:
//   terrain  <base>/tiles/elevation/{z}/{x}/{y}.tif
//   imagery  <base>/v4/<map id>/{z}/{x}/{y}.<ext>
//   vector   <base>/data/OpenMapTiles/{z}/{x}/{y}.pbf
// It counts the requests of each class in progress and keeps the peak, delays answers by a chosen
// latency (cut short when the server stops), and injects faults per class and, where the fault is
// in the answer's content, per tile.
#include "engine/tiles/GoogleTile.h"
#include "tests/support/net/LoopbackHttpServer.h"
#include "tests/support/tiles/TileImages.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vtest {

enum class TileClass { Imagery, Terrain, Vector };

enum class TileFault {
    None,
    NotFound,    // 404
    ServerError, // 500
    NaN,         // terrain: every sample is NaN
    WrongSize,   // terrain 64 x 64 instead of n x n, imagery half size
    Garbage,     // bytes that are no image
    Oversized,   // imagery: a real 1-bit PNG of 2048 x 2048 (a few kilobytes, 16 MiB decoded)
    HtmlPage,    // an HTML error page with status 200
    EmptyBody,   // status 200 and no body
};

class LoopbackTileServer {
public:
    struct Options {
        std::size_t maxRequests = 20000;
        int threads = 48; // more than the client may run at once, so the client's limit shows
        int terrainSize = 65;
        std::string terrainContentType = "image/tiff";
        bool keepRecords = true; // see LoopbackHttpServer::Options
    };

    LoopbackTileServer();
    explicit LoopbackTileServer(Options options);
    ~LoopbackTileServer();

    std::string baseUrl() const { return http_.baseUrl(); }
    // The bases the providers take: "<base>/terrain", "<base>/imagery/<layer>/", "<base>/vector/".
    std::string terrainBase() const { return baseUrl() + "/terrain"; }
    std::string imageryBase(const std::string& layer) const { return baseUrl() + "/imagery/" + layer + "/"; }
    std::string vectorBase() const { return baseUrl() + "/vector/"; }
    // The world-map tile server's vector tiles: "<base>/data/OpenMapTiles/".
    std::string openMapTilesBase() const { return baseUrl() + "/data/OpenMapTiles/"; }

    // Every answer waits this long first.
    void setLatency(std::chrono::milliseconds latency);
    // While on, requests wait in the server (counted as in progress) until it is turned off.
    void setHold(bool on);
    // The fault for the tiles of a class that `which` selects (all when empty).
    void setFault(TileClass cls, TileFault fault, std::function<bool(const GoogleTile&)> which = {});
    // Bodies of this class are cut in half (announced in full, then the connection closes).
    void setTruncated(TileClass cls, bool on);

    int peakConcurrent(TileClass cls) const;
    int inProgress(TileClass cls) const;
    std::size_t requestCount(TileClass cls) const;
    // Waits (bounded) until `count` requests of a class are in progress at once.
    bool waitForInProgress(TileClass cls, int count, std::chrono::milliseconds timeout) const;

    LoopbackHttpServer& http() { return http_; }
    void stop();

    // The tile of a "{z}/{x}/{y}[.ext]" path tail, or none.
    static std::optional<GoogleTile> parseTile(std::string_view tail);

private:
    struct State;
    HttpReply serve(TileClass cls, bool layer, std::string_view path);

    Options options_;
    std::shared_ptr<State> state_;
    LoopbackHttpServer http_;
};

} // namespace vtest
