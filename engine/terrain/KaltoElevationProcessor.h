#pragma once
// Turns finished terrain requests into tile meshes. Each request gets a grid: the heights of the
// downloaded tile (a float TIFF, or a terrarium PNG) on the ellipsoid, or the bare ellipsoid grid
// when nothing was downloaded, the download failed or its bytes cannot be decoded, so that every
// tile gets a mesh and its siblings can show. Requests are taken newest first, a few per frame.
//
// Grids are built on a worker thread by default: the worker gets copies of the tile id and the
// bytes and never touches the scene; the finished grid comes back to the main thread, where it is
// applied only if the tile object still holds the very tile id object of the request. With the
// configuration's processTerrainTilesInBackground off, everything runs on the main thread within
// processQueue. Terrarium images are decoded on the main thread in both modes.
//
// The queue and every call here are main-thread only.
#include "engine/core/KaltoSingleton.h"
#include "engine/terrain/KaltoEllipsoid.h"
#include "engine/tiles/GoogleTile.h"
#include "platform/core/Result.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
class SceneObject;
class ThreadPool;
} // namespace plat
class KaltoGeneralConfiguration;
class KaltoTerrainElevationRequest;

class KaltoElevationProcessor : public KaltoSingleton<KaltoElevationProcessor> {
public:
    static constexpr std::string_view kTypeName = "KaltoElevationProcessor";

    int allowedElevationDisplayPerFrame = 1; // requests started per frame
    bool processTiffImages = true;           // false: terrarium PNG
    // Finished requests waiting for their grid; the newest (last) is taken first.
    std::vector<std::shared_ptr<KaltoTerrainElevationRequest>> elevationQueue;

    // The first processor created while none is registered.
    static KaltoElevationProcessor* registered() { return instance.get(); }

    // Appends a finished (or never sent) terrain request.
    void queueDataForFinalProcessing(std::shared_ptr<KaltoTerrainElevationRequest> request);
    // Takes the newest request and starts its grid (or drops it when its tile no longer wants it).
    void processQueue();
    // Grids started on a worker and not yet applied or dropped.
    std::size_t inFlightCount() const { return inFlight_.size(); }
    // Applies the grids that workers have finished since the last call (done every frame).
    void applyFinishedGrids();
    // Hands a grid to the tile's elevation display (not forced: a recycled tile ignores it).
    static void processingDone(plat::SceneObject& tile, KaltoEllipsoid::Grid grid);

    // The workers used (the process-wide pool by default; tests give their own, which must outlive
    // the grids started on it).
    void setThreadPool(plat::ThreadPool* pool) { pool_ = pool; }

    // Terrarium tiles. Pixels of an n x n picture, rows from the bottom (index row * n + column),
    // or an error when the bytes are not such a picture.
    struct Pixel {
        std::uint8_t r = 0, g = 0, b = 0, a = 0;
    };
    static plat::Result<std::vector<Pixel>>
    getPixelsDataFromPNGImage(int n, std::span<const std::uint8_t> bytes, std::string_view source = {});
    // Heights in the grid order (column * n + row from the south): (R * 256 + G) + B / 256 - 32768.
    static std::vector<float> processTerrariumElevation(int n, std::span<const Pixel> pixels);

    // What a grid is built from, copied off the request so that a worker needs nothing else.
    struct GridWork {
        enum class Source { Bare, Tiff, Terrarium };
        GoogleTile tile;
        int n = 0;
        Source source = Source::Bare;
        std::vector<std::uint8_t> bytes; // Tiff: the file
        std::vector<Pixel> pixels;       // Terrarium: the decoded picture
    };
    // Builds the grid (bytes that cannot be decoded give the bare grid, with a logged line). Pure:
    // safe on any thread.
    static KaltoEllipsoid::Grid buildGrid(const GridWork& work);

protected:
    void awake() override;
    void update() override;

private:
    struct Finished {
        std::uint64_t ticket;
        KaltoEllipsoid::Grid grid;
        bool failed = false; // the worker could not build it
    };
    // Shared with the workers: they only append here; it outlives this processor if need be.
    struct Inbox {
        std::mutex mutex;
        std::vector<Finished> done;
    };

    // Whether the request's tile object still exists and still holds the request's tile id.
    static plat::SceneObject* wantedTile(const KaltoTerrainElevationRequest& request);
    // Turns the request into the work of its grid, on the main thread (terrarium decoding included).
    GridWork prepare(const KaltoTerrainElevationRequest& request, plat::SceneObject& tile) const;
    void apply(const KaltoTerrainElevationRequest& request, KaltoEllipsoid::Grid grid);

    plat::ThreadPool* pool_ = nullptr;
    plat::Handle<KaltoGeneralConfiguration> config_; // looked up, never created here
    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
    std::map<std::uint64_t, std::shared_ptr<KaltoTerrainElevationRequest>> inFlight_;
    std::uint64_t nextTicket_ = 1;
    mutable bool sizeMismatchLogged_ = false;
};
