/*
 * Serves generated map tiles over loopback HTTP, with load and failures under the control of the
 * test. Both route families lead into serve(), which counts the request, waits out hold and
 * latency, parses the tile numbers, and then answers with a fault or a freshly encoded tile. The
 * settings and counters sit in one State under a mutex, and its condition variable wakes held
 * requests as well as tests waiting for a number of requests. Truncated bodies are the exception:
 * they are set up as faults of the HTTP server.
 */
#include "tests/support/tiles/LoopbackTileServer.h"

#include "tests/support/HostileImages.h"
#include "tests/support/vectortiles/MvtBuilder.h"

#include "platform/text/NumberText.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <limits>
#include <mutex>

namespace vtest {

// The mutex guards all the fields. One condition variable serves several kinds of waiters, so each
// wait needs its own predicate and changes are announced with notify_all.
struct LoopbackTileServer::State {
    mutable std::mutex m;
    mutable std::condition_variable changed;
    bool stopping = false;
    bool hold = false;
    std::chrono::milliseconds latency{0};
    struct PerClass {
        int inProgress = 0, peak = 0;
        std::size_t count = 0;
        TileFault fault = TileFault::None;
        std::function<bool(const GoogleTile&)> which;
    };
    // Indexed by the value of TileClass, so a new class needs a larger array.
    std::array<PerClass, 3> classes;

    PerClass& of(TileClass c) { return classes[static_cast<std::size_t>(c)]; }
    const PerClass& of(TileClass c) const { return classes[static_cast<std::size_t>(c)]; }
};

namespace {
// The routes of each class (faults apply to all of a class), and whether their paths name a
// layer before the tile numbers.
struct Route {
    TileClass cls;
    const char* prefix; // matched with a trailing '*'
    bool layer;
};
// Each class has two prefixes. setTruncated walks this same table, so a route added here gets its
// truncation as well.
constexpr Route kRoutes[] = {
    {TileClass::Imagery, "/imagery/", true},          {TileClass::Terrain, "/terrain/", false},
    {TileClass::Vector, "/vector/", false},           {TileClass::Imagery, "/v4/", true},
    {TileClass::Terrain, "/tiles/elevation/", false}, {TileClass::Vector, "/data/OpenMapTiles/", false},
};

std::string bytesText(const std::vector<std::uint8_t>& b) {
    return std::string(b.begin(), b.end());
}
} // namespace

LoopbackTileServer::LoopbackTileServer() : LoopbackTileServer(Options{}) {}

LoopbackTileServer::LoopbackTileServer(Options options)
    : options_(std::move(options)), state_(std::make_shared<State>()),
      http_(LoopbackHttpServer::Options{.maxRequests = options_.maxRequests,
                                        .threads = options_.threads,
                                        .keepRecords = options_.keepRecords}) {
    // The route is captured by value and this by pointer, so the server object must stay in place
    // while requests can arrive.
    for (const Route& r : kRoutes)
        http_.route("GET", std::string(r.prefix) + "*", [this, r](const HttpRequestRecord& rec) {
            std::string_view tail(rec.path);
            tail.remove_prefix(std::string_view(r.prefix).size());
            return serve(r.cls, r.layer, tail);
        });
}

LoopbackTileServer::~LoopbackTileServer() {
    stop();
}

// The flag is set and announced before the HTTP server is stopped, so that held or delayed
// handlers can finish first. The destructor calls this again after an explicit stop, so it has to
// bear being repeated.
void LoopbackTileServer::stop() {
    {
        std::lock_guard lock(state_->m);
        state_->stopping = true;
    }
    state_->changed.notify_all();
    http_.stop();
}

void LoopbackTileServer::setLatency(std::chrono::milliseconds latency) {
    std::lock_guard lock(state_->m);
    state_->latency = latency;
}

void LoopbackTileServer::setHold(bool on) {
    {
        std::lock_guard lock(state_->m);
        state_->hold = on;
    }
    state_->changed.notify_all();
}

// Replaces the previous fault and selector of the class together. Requests copy both on arrival,
// so those already in progress keep the old ones.
void LoopbackTileServer::setFault(TileClass cls, TileFault fault,
                                  std::function<bool(const GoogleTile&)> which) {
    std::lock_guard lock(state_->m);
    state_->of(cls).fault = fault;
    state_->of(cls).which = std::move(which);
}

void LoopbackTileServer::setTruncated(TileClass cls, bool on) {
    HttpFault f;
    f.truncateBody = on;
    for (const Route& r : kRoutes)
        if (r.cls == cls) http_.setFault("GET", std::string(r.prefix) + "*", f);
}

int LoopbackTileServer::peakConcurrent(TileClass cls) const {
    std::lock_guard lock(state_->m);
    return state_->of(cls).peak;
}
int LoopbackTileServer::inProgress(TileClass cls) const {
    std::lock_guard lock(state_->m);
    return state_->of(cls).inProgress;
}
std::size_t LoopbackTileServer::requestCount(TileClass cls) const {
    std::lock_guard lock(state_->m);
    return state_->of(cls).count;
}

bool LoopbackTileServer::waitForInProgress(TileClass cls, int count,
                                           std::chrono::milliseconds timeout) const {
    std::unique_lock lock(state_->m);
    // Looks at the number in progress now, not at the peak, and returns false when the timeout
    // passes first.
    return state_->changed.wait_for(lock, timeout, [&] { return state_->of(cls).inProgress >= count; });
}

// Reads the numbers in path order z, x, y, while GoogleTile takes x, y, z: "5/17/11.png" becomes
// GoogleTile(17, 11, 5).
std::optional<GoogleTile> LoopbackTileServer::parseTile(std::string_view tail) {
    // A dot counts as the start of an extension only in the last path segment.
    if (auto dot = tail.rfind('.');
        dot != std::string_view::npos && tail.find('/', dot) == std::string_view::npos)
        tail = tail.substr(0, dot);
    int v[3];
    for (int i = 0; i < 3; ++i) {
        std::size_t slash = tail.find('/');
        // The last number takes the whole rest, so a fourth segment ends up in it and is left to
        // the number parser.
        std::string_view part = i < 2 ? tail.substr(0, slash) : tail;
        if (i < 2 && slash == std::string_view::npos) return std::nullopt;
        auto n = plat::parseInt32(part);
        if (!n || *n < 0 || part.empty() || part.front() == ' ') return std::nullopt;
        v[i] = *n;
        if (i < 2) tail.remove_prefix(slash + 1);
    }
    // Up to zoom 30 the largest tile number, 2^30 - 1, still fits in an int.
    if (v[0] > 30) return std::nullopt;
    return GoogleTile(v[1], v[2], v[0]);
}

HttpReply LoopbackTileServer::serve(TileClass cls, bool layer, std::string_view path) {
    State& s = *state_;
    TileFault fault = TileFault::None;
    std::function<bool(const GoogleTile&)> which;
    std::chrono::milliseconds latency;
    {
        // Counting happens before any waiting, so held requests show up in inProgress and peak.
        // The fault settings are copied here so that the lock is free during encoding and while
        // the selector runs.
        std::lock_guard lock(s.m);
        auto& pc = s.of(cls);
        ++pc.count;
        ++pc.inProgress;
        pc.peak = std::max(pc.peak, pc.inProgress);
        fault = pc.fault;
        which = pc.which;
        latency = s.latency;
    }
    s.changed.notify_all();
    // Takes the request out of the count on every way out of the function, including the early
    // returns and exceptions. The count covers building the answer, but not sending it.
    struct Leave {
        State& s;
        TileClass cls;
        ~Leave() {
            {
                std::lock_guard lock(s.m);
                --s.of(cls).inProgress;
            }
            s.changed.notify_all();
        }
    } leave{s, cls};
    {
        std::unique_lock lock(s.m);
        // Waiting releases the mutex, so other requests can enter and be counted meanwhile. The
        // latency starts only once the hold is over, and stopping ends both waits early; the
        // request is still answered after that.
        s.changed.wait(lock, [&] { return !s.hold || s.stopping; });
        if (latency.count() > 0) s.changed.wait_for(lock, latency, [&] { return s.stopping; });
    }

    // "z/x/y.tif", "z/x/y.pbf", "<layer>/z/x/y.ext"
    if (layer) {
        std::size_t slash = path.find('/');
        if (slash == std::string_view::npos) return HttpReply{404, "no layer", "text/plain", {}};
        path.remove_prefix(slash + 1);
    }
    std::optional<GoogleTile> tile = parseTile(path);
    if (!tile) return HttpReply{404, "not a tile path", "text/plain", {}};
    // The selector needs the parsed tile, so this comes after parsing, and a malformed path gets
    // 404 whatever the fault. An empty selector leaves the fault on for all tiles.
    if (fault != TileFault::None && which && !which(*tile)) fault = TileFault::None;
    if (fault == TileFault::NotFound) return HttpReply{404, "no such tile", "text/plain", {}};
    if (fault == TileFault::ServerError) return HttpReply{500, "server error", "text/plain", {}};
    if (fault == TileFault::Garbage) return HttpReply{200, "this is no tile", "image/png", {}};
    if (fault == TileFault::HtmlPage) return HttpReply{200, bytesText(mvt::htmlErrorPage()), "text/html", {}};
    if (fault == TileFault::EmptyBody) return HttpReply{200, "", "application/x-protobuf", {}};
    // For the other classes this fault has no effect and the normal tile is served.
    if (fault == TileFault::Oversized && cls == TileClass::Imagery)
        return HttpReply{200, bytesText(oneBitPng(2048, 2048)), "image/png", {}};

    HttpReply reply;
    switch (cls) {
    case TileClass::Terrain: {
        const int n = options_.terrainSize;
        if (fault == TileFault::NaN) {
            const auto count = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
            std::vector<float> nan(count, std::numeric_limits<float>::quiet_NaN());
            reply.body = bytesText(encodeFloatTiff(nan, n, n));
        } else {
            // One sample less per side: 64 x 64 with the default size of 65.
            reply.body = bytesText(encodeTerrainTiff(*tile, fault == TileFault::WrongSize ? n - 1 : n));
        }
        reply.contentType = options_.terrainContentType;
        break;
    }
    case TileClass::Imagery: {
        ImageFormat f = ImageFormat::Png;
        // parseTile dropped the extension from its own copy of the view, so path still has it
        // here. Imagery without a known lower-case extension is refused, whereas terrain and
        // vector tiles do not look at it.
        if (path.ends_with(".jpg") || path.ends_with(".jpeg"))
            f = ImageFormat::Jpeg;
        else if (path.ends_with(".webp"))
            f = ImageFormat::WebP;
        else if (!path.ends_with(".png"))
            return HttpReply{404, "unknown image type", "text/plain", {}};
        reply.body = bytesText(encodeTileImage(*tile, f, fault == TileFault::WrongSize ? 128 : 256));
        reply.contentType = contentType(f);
        break;
    }
    // NaN, WrongSize and Oversized do not change vector tiles.
    case TileClass::Vector:
        reply.body = bytesText(mvt::servedTile(*tile));
        reply.contentType = "application/x-protobuf";
        break;
    }
    reply.status = 200;
    return reply;
}

} // namespace vtest
