#pragma once
// Builds the physics colliders of terrain tiles a few pieces per frame, so that a new tile never
// stalls a frame. A tile is cut into chunkPerLine x chunkPerLine square chunks, each a copy of the
// chunk template (a mesh collider over a (colliderRes + 1)^2 grid on the unit square) whose heights
// come from the tile's mesh; maxColliderProcessedPerFrame chunks are built per frame, newest job
// first, so the tiles just shown get theirs first.
//
// The layout is the flat terrain mode's: a tile is a plane grid with y up, x east and z north,
// centred on its object's position, its local scale x being its width, its vertices ordered like
// every tile mesh (vertex i + j * W is row i from the south, column j from the west). Jobs are taken
// only in that mode and only for a grid of W = colliderRes * chunkPerLine + 1 vertices per side;
// anything else would read past the mesh or shape chunks from the globe's axes. A job whose tile was
// destroyed, pooled or reused for another tile ends without building more. Main thread only.
#include "engine/terrain/KaltoColliderJob.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/physics/MeshCollider.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Marks a collider chunk on the tile object that owns it.
class KaltoColliderChunk : public plat::Component {};

class KaltoTerrainColliderProcessor : public plat::Component {
public:
    static constexpr const char* kDefaultChunkTemplate = "KaltoColliderChunk";

    std::vector<KaltoColliderJob> colliderStack; // waiting jobs, newest last
    std::string chunkTemplate = kDefaultChunkTemplate;
    int maxColliderProcessedPerFrame = 8;
    int colliderRes = 8;  // cells per side of a chunk
    int chunkPerLine = 8; // chunks per side of a tile
    int totalChunksPerJobs = 64;
    // The template's collider shape; every chunk starts from its vertices and shares its triangles.
    std::shared_ptr<const plat::MeshCollider::Vertices> colliderVertices;
    std::shared_ptr<const plat::MeshCollider::Triangles> colliderTriangles;
    std::optional<KaltoColliderJob> currentProcessingJob;
    int processedColliderChunksInCurrentJob = 0;

    // The last processor created that is still alive, or null.
    static KaltoTerrainColliderProcessor* Instance() { return instance_.get(); }

    // Queues the job (the newest is built first). Refused, with a log line, outside the flat terrain
    // mode or for a grid that is not W x W vertices.
    bool addColliderJob(KaltoColliderJob job);
    // One frame's work (also run by update).
    void ProcessColliderJob();

    // Destroys the chunks built on a tile object (at the end of the frame).
    static void destroyChunksOf(plat::SceneObject& tile);
    // Registers the default chunk template for a chunk of `colliderRes` cells per side (again: the
    // registration is replaced).
    static void registerChunkTemplate(const std::string& name, int colliderRes);
    // The unit-square grid of a chunk, centred on the origin, ordered like the tile meshes.
    static std::vector<plat::Vector3> chunkGrid(int colliderRes);
    static std::vector<std::uint32_t> gridTriangles(int cellsPerSide);

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    bool jobStillValid(const KaltoColliderJob& job) const;
    void buildChunk(const KaltoColliderJob& job, int k);

    static inline plat::Handle<KaltoTerrainColliderProcessor> instance_;
};
