#pragma once
// The waiting tile requests: imagery, snow masks and vector tiles on a stack (newest first), terrain
// in a queue (oldest first). Process-wide, main thread only.
#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

class GoogleTile;
class KaltoDataRequest;
class KaltoTerrainElevationRequest;

class RequestStack {
public:
    static inline std::vector<std::shared_ptr<KaltoDataRequest>> imageryRequestQueue;
    static inline std::deque<std::shared_ptr<KaltoTerrainElevationRequest>> terrainRequestQueue;

    static void AddRequest(std::shared_ptr<KaltoDataRequest> request);
    // The newest waiting imagery or vector-tile request, or null.
    static std::shared_ptr<KaltoDataRequest> processImageryQueue();
    // The oldest waiting terrain request, or null.
    static std::shared_ptr<KaltoTerrainElevationRequest> processTerrainQueue();
    static std::size_t getStackedImageryRequestNb() { return imageryRequestQueue.size(); }
    static std::size_t getStackedTerrainRequestNb() { return terrainRequestQueue.size(); }

    // Takes this very request out of the queues; the others keep their order. False when it was
    // not waiting.
    static bool cancelRequest(const KaltoDataRequest& request);
    // Takes every waiting request of that tile id object (identity, not equal numbers), of every
    // kind, out of the queues.
    static void cancelRequest4Tile(const GoogleTile* tile);

    // Forgets every waiting request (a new globe, tests).
    static void clear();
};
