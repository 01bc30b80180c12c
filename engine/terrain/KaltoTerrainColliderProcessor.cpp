/*
 * Gives tiles of the flat terrain mode their colliders by cutting each tile's vertex grid into
 * chunkPerLine x chunkPerLine chunks, a few per frame. Jobs arrive through the sink that awake
 * sets on KaltoElevationDisplay, wait on colliderStack and are worked off one at a time by
 * ProcessColliderJob, with processedColliderChunksInCurrentJob as the bookmark between frames.
 * buildChunk takes the template's grid, puts the tile's heights into it and hangs the chunk under
 * the tile. A job's tile is checked on each call, because it may be recycled while the job is half
 * done.
 */
#include "engine/terrain/KaltoTerrainColliderProcessor.h"

#include "engine/core/KaltoGeneralConfiguration.h"
#include "engine/core/ListStackExtension.h"
#include "engine/terrain/KaltoElevationDisplay.h"
#include "engine/tiles/KaltoTileInfo.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

#include <cmath>

// A flat unit square centred on the origin, so that buildChunk can size a chunk by its scale
// alone. i runs north along z and j east along x, the same order as in the tile grid, which lets
// heights be copied index for index.
std::vector<plat::Vector3> KaltoTerrainColliderProcessor::chunkGrid(int colliderRes) {
    const int n = colliderRes + 1;
    std::vector<plat::Vector3> v(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    const float r = static_cast<float>(colliderRes);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            v[static_cast<std::size_t>(i + j * n)] =
                plat::Vector3(static_cast<float>(j) / r - 0.5f, 0.f, static_cast<float>(i) / r - 0.5f);
    return v;
}

std::vector<std::uint32_t> KaltoTerrainColliderProcessor::gridTriangles(int cellsPerSide) {
    const auto n = static_cast<std::uint32_t>(cellsPerSide + 1);
    std::vector<std::uint32_t> t;
    t.reserve(static_cast<std::size_t>(cellsPerSide) * static_cast<std::size_t>(cellsPerSide) * 6);
    for (std::uint32_t j = 0; j + 1 < n; ++j)
        for (std::uint32_t i = 0; i + 1 < n; ++i) {
            // Both triangles run clockwise seen from above. With n = 3 the first cell has sw = 0,
            // nw = 1, ne = 4, se = 3 and gives 0, 1, 4 and 0, 4, 3.
            const std::uint32_t sw = i + j * n, nw = (i + 1) + j * n, ne = (i + 1) + (j + 1) * n,
                                se = i + (j + 1) * n;
            t.insert(t.end(), {sw, nw, ne, sw, ne, se});
        }
    return t;
}

void KaltoTerrainColliderProcessor::registerChunkTemplate(const std::string& name, int colliderRes) {
    plat::registerTemplate(name, [colliderRes](plat::SceneObject& root) {
        // The marker component by which destroyChunksOf tells chunks from the tile's other
        // children.
        root.addComponent<KaltoColliderChunk>();
        auto* collider = root.addComponent<plat::MeshCollider>();
        (void)collider->setMesh(chunkGrid(colliderRes), gridTriangles(colliderRes));
    });
}

void KaltoTerrainColliderProcessor::awake() {
    instance_ = this;
    totalChunksPerJobs = chunkPerLine * chunkPerLine;
    colliderStack.clear();
    // A count equal to the total means that no job is under way, so the first ProcessColliderJob
    // goes straight to the stack.
    processedColliderChunksInCurrentJob = totalChunksPerJobs;
    // A template registered earlier under this name is kept, whatever its grid, which is why its
    // shape is checked below.
    if (!plat::isTemplateRegistered(chunkTemplate)) registerChunkTemplate(chunkTemplate, colliderRes);
    // The template's shape, read once from a throw-away copy.
    if (plat::SceneObject* probe = world().instantiate(chunkTemplate)) {
        if (auto* c = probe->getComponent<plat::MeshCollider>(); c && c->hasMesh()) {
            // Copied out because the probe is destroyed a few lines further down.
            colliderVertices = std::make_shared<const plat::MeshCollider::Vertices>(c->vertices());
            colliderTriangles = std::make_shared<const plat::MeshCollider::Triangles>(c->triangles());
        }
        world().destroyImmediate(probe);
    }
    if (!colliderVertices ||
        colliderVertices->size() != static_cast<std::size_t>((colliderRes + 1) * (colliderRes + 1))) {
        plat::logErrorF("KaltoTerrainColliderProcessor: the chunk template \"{}\" has no collider grid of "
                        "{}x{} vertices; no collider will be built",
                        chunkTemplate, colliderRes + 1, colliderRes + 1);
        colliderVertices.reset(); // a chunk of another grid would be filled past its end
    }
    // The sink looks the processor up at the time of the call and does not capture this, so a job
    // sent when there is none is simply dropped.
    KaltoElevationDisplay::setColliderJobSink([](KaltoColliderJob job) {
        if (KaltoTerrainColliderProcessor* p = Instance()) (void)p->addColliderJob(std::move(job));
    });
}

void KaltoTerrainColliderProcessor::onDestroy() {
    // If a later processor has taken over instance_, the sink must stay in place for it.
    if (instance_.get() == this) {
        instance_.reset();
        KaltoElevationDisplay::setColliderJobSink({});
    }
}

bool KaltoTerrainColliderProcessor::addColliderJob(KaltoColliderJob job) {
    const auto* config = world().findObjectOfType<KaltoGeneralConfiguration>(true);
    if (!config || !config->terrainMode) {
        plat::logWarning("KaltoTerrainColliderProcessor: terrain colliders are built in the flat terrain "
                         "mode only; job refused");
        return false;
    }
    // Neighbouring chunks share their border vertices, so the side is cells plus one: colliderRes
    // 8 with chunkPerLine 4 needs 8 * 4 + 1 = 33 vertices. buildChunk indexes TileVertices without
    // a check and relies on this test.
    const auto w = static_cast<std::size_t>(colliderRes * chunkPerLine + 1);
    if (colliderRes < 1 || chunkPerLine < 1 || job.TileVertices.size() != w * w) {
        plat::logErrorF("KaltoTerrainColliderProcessor: a tile of {} vertices is not the {}x{} grid the "
                        "chunks are cut from; job refused",
                        job.TileVertices.size(), w, w);
        return false;
    }
    ListStackExtension::Push(colliderStack, std::move(job));
    return true;
}

void KaltoTerrainColliderProcessor::update() {
    ProcessColliderJob();
}

bool KaltoTerrainColliderProcessor::jobStillValid(const KaltoColliderJob& job) const {
    plat::SceneObject* tile = job.TileReference.get();
    // An inactive tile counts as gone, so its remaining chunks are not built.
    if (!tile || tile->destroyPending() || !tile->activeInHierarchy()) return false;
    // A pooled object handed out again holds another tile id object.
    if (job.TileCoord) {
        const KaltoTileInfo* info = job.TileInfo.get();
        if (!info || info->tileCoord.get() != job.TileCoord.get()) return false;
    }
    return true;
}

void KaltoTerrainColliderProcessor::ProcessColliderJob() {
    // Without a chunk shape (a broken template, logged at creation) jobs end unbuilt rather than pile up.
    if (!currentProcessingJob || !jobStillValid(*currentProcessingJob) || !colliderVertices ||
        !colliderTriangles) {
        // Marks the job as finished, so that the block at the end replaces it in the same call.
        processedColliderChunksInCurrentJob = totalChunksPerJobs;
    } else if (maxColliderProcessedPerFrame > 0) {
        // With 16 chunks and 3 per frame a job takes six calls, the last building one chunk. A
        // limit of zero or less pauses a valid job without discarding it.
        for (int built = 0;
             built < maxColliderProcessedPerFrame && processedColliderChunksInCurrentJob < totalChunksPerJobs;
             ++built) {
            buildChunk(*currentProcessingJob, processedColliderChunksInCurrentJob);
            // Counted even if buildChunk could not create its object, so a chunk is never tried
            // twice and the job always comes to an end.
            ++processedColliderChunksInCurrentJob;
        }
    }
    if (processedColliderChunksInCurrentJob >= totalChunksPerJobs) {
        // The new job is not touched until the next call, which first tests whether its tile is
        // still valid. With the stack empty the count stays at the total and the next call looks
        // again.
        currentProcessingJob = ListStackExtension::Pop(colliderStack);
        processedColliderChunksInCurrentJob = currentProcessingJob ? 0 : totalChunksPerJobs;
    }
}

// Relies on jobStillValid having just passed, since the tile is used without a null test. Example
// with p = 4, k = 6 and a tile scale of 400: cx = 2, cz = 1 and a = 100, so the chunk's centre
// lies 50 east and 50 north of the tile's.
void KaltoTerrainColliderProcessor::buildChunk(const KaltoColliderJob& job, int k) {
    plat::SceneObject* tile = job.TileReference.get();
    const int p = chunkPerLine;
    const int cx = k % p; // column, from the west
    const int cz = k / p; // row, from the north
    const plat::Vector3 tilePos = tile->transform().position();
    const float a = tile->transform().localScale().x / static_cast<float>(p);
    const float half = static_cast<float>(p) / 2.f;
    plat::SceneObject* chunk = world().instantiate(chunkTemplate);
    if (!chunk) return;
    chunk->setName("ColliderChunk " + std::to_string(k));
    chunk->transform().setPosition(plat::Vector3(tilePos.x + a * (static_cast<float>(cx) - half) + a / 2.f,
                                                 tilePos.y,
                                                 tilePos.z - a * (static_cast<float>(cz) - half) - a / 2.f));
    chunk->transform().setRotation(plat::identityQuat());
    // x and z stretch the unit square to the chunk's side; y stays 1 so that the heights are not
    // scaled.
    chunk->transform().setLocalScale(plat::Vector3(a, 1.f, a));

    // The chunk's southern row in the tile grid (rows counted from the south) and its western column.
    const int n = colliderRes + 1;
    const int w = colliderRes * p + 1;
    // cz counts from the north but grid rows from the south, hence the reversal. With colliderRes
    // 8, p = 4 and cz = 1 the chunk starts at row 16 and ends at row 24, which is also the first
    // row of the chunk to its north.
    const int row0 = (p - 1 - cz) * colliderRes;
    const int col0 = cx * colliderRes;
    // A copy, because the template's vertices serve every chunk; only y is overwritten. The
    // triangles are the same for all chunks and are shared.
    auto vertices = *colliderVertices;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            vertices[static_cast<std::size_t>(i + j * n)].y =
                job.TileVertices[static_cast<std::size_t>((row0 + i) + (col0 + j) * w)].y;
    if (auto* collider = chunk->getComponent<plat::MeshCollider>())
        (void)collider->setMesh(std::make_shared<const plat::MeshCollider::Vertices>(std::move(vertices)),
                                colliderTriangles);
    // destroyChunksOf looks at the tile's direct children only, so the chunk has to hang directly
    // under the tile.
    chunk->setParent(tile, true);
}

// Removes the collider chunks of one tile and leaves its other children, such as a forest, alone.
void KaltoTerrainColliderProcessor::destroyChunksOf(plat::SceneObject& tile) {
    // Collected first: outside a frame a destroy takes effect at once and shifts the children.
    std::vector<plat::SceneObject*> chunks;
    for (std::size_t i = 0; i < tile.childCount(); ++i)
        if (plat::SceneObject* child = tile.child(i); child && child->getComponent<KaltoColliderChunk>())
            chunks.push_back(child);
    for (plat::SceneObject* chunk : chunks)
        chunk->world().destroy(chunk);
}
