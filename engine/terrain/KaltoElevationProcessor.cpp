/*
 * Carries finished terrain requests from elevationQueue to tile meshes in three steps: prepare
 * reduces a request to a GridWork on the main thread, buildGrid computes the vertices from it, and
 * apply hands them to the tile's display. When a worker builds the grid, a ticket joins the two
 * halves: inFlight_ keeps the request on the main thread, while the worker sends back the ticket
 * and the grid through the mutex-guarded inbox_. wantedTile is asked before the work starts and
 * again before the grid is applied, because the tile object can change hands in between.
 */
#include "engine/terrain/KaltoElevationProcessor.h"

#include "engine/core/KaltoGeneralConfiguration.h"
#include "engine/requests/KaltoDataRequest.h"
#include "engine/requests/RequestProcessor.h"
#include "engine/terrain/KaltoElevationDisplay.h"
#include "engine/terrain/TIFFUtility.h"
#include "engine/tiles/KaltoTileInfo.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ThreadPool.h"
#include "platform/image/ImageCodec.h"

#include <fmt/format.h>

#include <utility>

namespace {

std::string tileName(const GoogleTile& t) {
    return fmt::format("terrain tile {}/{}/{}", t.z, t.x, t.y);
}

} // namespace

void KaltoElevationProcessor::awake() {
    if (!instance) instance = this;
    // Finished terrain downloads come here.
    if (RequestProcessor* requests = RequestProcessor::Instance())
        requests->elevationResults = [self = plat::Handle<KaltoElevationProcessor>(this)](
                                         std::shared_ptr<KaltoTerrainElevationRequest> request) {
            // The callback holds a handle, not a bare pointer, so a result that arrives after this
            // processor is gone is dropped.
            if (self) self->queueDataForFinalProcessing(std::move(request));
        };
}

void KaltoElevationProcessor::update() {
    // Applying comes before starting, so a grid handed to a worker below waits for a later call of
    // applyFinishedGrids.
    applyFinishedGrids();
    // The allowance counts requests taken, not grids built: one dropped by processQueue uses up a
    // turn as well. Zero or less leaves the queue waiting.
    for (int k = 0; k < allowedElevationDisplayPerFrame && !elevationQueue.empty(); ++k)
        processQueue();
}

void KaltoElevationProcessor::queueDataForFinalProcessing(
    std::shared_ptr<KaltoTerrainElevationRequest> request) {
    if (request) elevationQueue.push_back(std::move(request));
}

plat::SceneObject* KaltoElevationProcessor::wantedTile(const KaltoTerrainElevationRequest& request) {
    if (request.isDisposed || !request.TileCoord) return nullptr;
    plat::SceneObject* tile = request.RequestCreator.get();
    if (!tile) return nullptr;
    const KaltoTileInfo* info = tile->getComponent<KaltoTileInfo>();
    // The same numbers are not enough: the tile object may serve another use of the same tile now.
    if (!info || info->tileCoord.get() != request.TileCoord.get()) return nullptr;
    return tile;
}

KaltoElevationProcessor::GridWork
KaltoElevationProcessor::prepare(const KaltoTerrainElevationRequest& request, plat::SceneObject& tile) const {
    GridWork work;
    work.tile = *request.TileCoord;
    work.n = request.ElevationResolution;
    // A grid that does not fit the tile's mesh would be refused and leave the tile without a mesh
    // for good (and its siblings undrawn): such a tile gets a grid of its own mesh's size.
    if (const auto* display = tile.getComponent<KaltoElevationDisplay>()) {
        // tileRes counts cells, and a side has one vertex more than cells: 32 cells need 33
        // vertices.
        const int fits = display->tileRes + 1;
        if (work.n != fits && !sizeMismatchLogged_) {
            sizeMismatchLogged_ = true; // a scene setting: once is enough
            plat::logErrorF("KaltoElevationProcessor: {} asks for a {}x{} grid, its tile mesh has {}x{} "
                            "vertices",
                            tileName(work.tile), work.n, work.n, fits, fits);
        }
        // From here on n is the mesh's size, not the request's. A terrarium picture with any other
        // side is then refused by getPixelsDataFromPNGImage, and the tile gets the bare grid.
        work.n = fits;
    }
    if (!request.requestSent || request.requestFailed) return work; // the bare grid
    if (processTiffImages) {
        work.source = GridWork::Source::Tiff;
        work.bytes = request.data;
        return work;
    }
    auto px = getPixelsDataFromPNGImage(work.n, request.data, tileName(work.tile));
    // work.source is still Bare at this point, so returning work as it stands is enough to get the
    // ellipsoid grid. It becomes Terrarium only once the pixels are there.
    if (!px.ok()) {
        plat::logError("KaltoElevationProcessor: " + px.error().message + "; the tile lies on the ellipsoid");
        return work;
    }
    work.source = GridWork::Source::Terrarium;
    work.pixels = std::move(px).value();
    return work;
}

// Returns early only when heights were obtained; a break leads to the bare grid at the end, which
// is the common fallback. It reads nothing but work, so it serves the worker and the main thread
// alike.
KaltoEllipsoid::Grid KaltoElevationProcessor::buildGrid(const GridWork& work) {
    switch (work.source) {
    case GridWork::Source::Bare:
        break;
    case GridWork::Source::Tiff: {
        auto h = TIFFUtility::processTiff(work.bytes, work.n, tileName(work.tile));
        // Warnings are logged whether or not the decoding succeeded; h.ok() alone decides which
        // grid is built.
        for (const std::string& warning : h.warnings())
            plat::logError("KaltoElevationProcessor: " + warning);
        if (h.ok()) return KaltoEllipsoid::computeEllispoidAndHeightVertices(work.tile, *h, work.n, 1.f);
        // Undecodable bytes are treated like a failed download.
        plat::logError("KaltoElevationProcessor: " + h.error().message + "; the tile lies on the ellipsoid");
        break;
    }
    case GridWork::Source::Terrarium: {
        const std::vector<float> heights = processTerrariumElevation(work.n, work.pixels);
        if (!heights.empty())
            return KaltoEllipsoid::computeEllispoidAndHeightVertices(work.tile, heights, work.n, 1.f);
        break;
    }
    }
    return KaltoEllipsoid::computeEllispoidVertices(work.tile, work.n, 1.f);
}

void KaltoElevationProcessor::processQueue() {
    if (elevationQueue.empty()) return;
    std::shared_ptr<KaltoTerrainElevationRequest> request = std::move(elevationQueue.back());
    // Popped before any test can return, so a dropped request does not block those queued behind
    // it.
    elevationQueue.pop_back();
    if (!request) return;
    // Asked before prepare, which may copy the file's bytes or decode a picture, so that a tile
    // that has moved on costs neither.
    plat::SceneObject* tile = wantedTile(*request);
    if (!tile) return;
    GridWork work = prepare(*request, *tile);

    // The lookup is repeated until a configuration turns up and the handle is then kept. Without
    // one the grid goes to a worker.
    if (!config_) config_ = plat::findObjectOfType<KaltoGeneralConfiguration>();
    const KaltoGeneralConfiguration* config = config_.get();
    if (config && !config->processTerrainTilesInBackground) {
        apply(*request, buildGrid(work));
        return;
    }
    const std::uint64_t ticket = nextTicket_++;
    // The map keeps the request alive and on the main thread while the grid is built; the worker
    // knows it only by its ticket.
    inFlight_.emplace(ticket, request);
    plat::ThreadPool& workers = pool_ ? *pool_ : plat::ThreadPool::shared();
    // The job captures the inbox's shared pointer and not this, so it can still deliver after the
    // processor has been destroyed.
    workers.submit([inbox = inbox_, ticket, work = std::move(work)] {
        Finished f;
        f.ticket = ticket;
        try {
            f.grid = buildGrid(work);
        } catch (const std::exception& e) {
            plat::logErrorF("KaltoElevationProcessor: {}: {}", tileName(work.tile), e.what());
            // A failed build is posted too: without its ticket in the inbox the entry in inFlight_
            // would never be erased.
            f.failed = true;
        }
        std::lock_guard lock(inbox->mutex);
        inbox->done.push_back(std::move(f));
    });
}

void KaltoElevationProcessor::applyFinishedGrids() {
    std::vector<Finished> done;
    {
        // The lock covers the swap alone. Meshes are applied after it is released, so workers that
        // finish meanwhile can post their grids without waiting.
        std::lock_guard lock(inbox_->mutex);
        done.swap(inbox_->done);
    }
    for (Finished& f : done) {
        auto it = inFlight_.find(f.ticket);
        if (it == inFlight_.end()) continue;
        std::shared_ptr<KaltoTerrainElevationRequest> request = std::move(it->second);
        // Erased before the failure test, so inFlightCount goes down for failed grids as well.
        inFlight_.erase(it);
        if (f.failed) continue;
        apply(*request, std::move(f.grid));
    }
}

void KaltoElevationProcessor::apply(const KaltoTerrainElevationRequest& request, KaltoEllipsoid::Grid grid) {
    // The tile object may have gone back to its pool, or serve another tile, while the grid was built.
    if (plat::SceneObject* tile = wantedTile(request)) processingDone(*tile, std::move(grid));
}

void KaltoElevationProcessor::processingDone(plat::SceneObject& tile, KaltoEllipsoid::Grid grid) {
    KaltoElevationDisplay* display = nullptr;
    // The display stored in the tile info comes first; the component lookup serves a tile that has
    // no info or whose info names no display. With neither, the grid is discarded.
    if (auto* info = tile.getComponent<KaltoTileInfo>()) display = info->kaltoElevationDisplay;
    if (!display) display = tile.getComponent<KaltoElevationDisplay>();
    if (display)
        display->displayElevation(std::move(grid.vertices), std::move(grid.uvs), grid.southWestCorner, false);
}

plat::Result<std::vector<KaltoElevationProcessor::Pixel>>
KaltoElevationProcessor::getPixelsDataFromPNGImage(int n, std::span<const std::uint8_t> bytes,
                                                   std::string_view source) {
    if (n < 1)
        return plat::fail(fmt::format("Cannot decode PNG {}: a grid of {} pixels per side", source, n),
                          source);
    plat::DecodeOptions options;
    options.source = source;
    options.limits.maxSide = n;
    // Widened to 64 bits before multiplying, since n * n can overflow an int.
    options.limits.maxPixels = std::int64_t{n} * n;
    auto decoded = plat::decodePng(bytes, options);
    if (!decoded.ok()) return std::move(decoded).failure();
    const plat::Image& img = *decoded;
    // The limits above bound the size from one side only, so a smaller picture is caught here.
    // RGBA8 is required because the loop below reads four bytes per pixel.
    if (img.width != n || img.height != n || img.format != plat::PixelFormat::RGBA8)
        return plat::fail(fmt::format("Cannot decode PNG {}: {}x{} pixels where {}x{} are expected", source,
                                      img.width, img.height, n, n),
                          source);
    const auto un = static_cast<std::size_t>(n);
    std::vector<Pixel> pixels(un * un);
    for (int row = 0; row < n; ++row) {
        // Image rows run from the top; the pixel rows from the bottom.
        const std::uint8_t* src = img.row(n - 1 - row);
        for (std::size_t c = 0; c < un; ++c) {
            const std::uint8_t* p = src + 4 * c;
            pixels[static_cast<std::size_t>(row) * un + c] = Pixel{p[0], p[1], p[2], p[3]};
        }
    }
    return pixels;
}

std::vector<float> KaltoElevationProcessor::processTerrariumElevation(int n, std::span<const Pixel> pixels) {
    // A negative n becomes 0 before the cast, which would otherwise turn it into a huge size. An
    // empty result makes buildGrid fall back to the bare grid.
    const auto un = static_cast<std::size_t>(n < 0 ? 0 : n);
    if (un == 0 || pixels.size() < un * un) return {};
    std::vector<float> heights(un * un);
    for (std::size_t row = 0; row < un; ++row)
        for (std::size_t c = 0; c < un; ++c) {
            const Pixel& p = pixels[row * un + c];
            // The index is transposed on purpose: pixels lie row by row, while KaltoEllipsoid
            // expects column * n + row. For example r = 131, g = 232, b = 128 gives 33536 + 232 +
            // 0.5 - 32768 = 1000.5. Alpha is ignored.
            heights[c * un + row] = (static_cast<float>(p.r) * 256.f + static_cast<float>(p.g)) +
                                    static_cast<float>(p.b) / 256.f - 32768.f;
        }
    return heights;
}
