#pragma once
// Starts the waiting tile requests every frame within fixed limits of parallel downloads: imagery
// (with snow masks and vector tiles) newest first, terrain oldest first. Each started request is
// first looked up in the offline areas, then sent; finished requests go to their result processor.
// Main thread only.
#include "engine/core/KaltoSingleton.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class KaltoDataRequest;
class KaltoImageryRequest;
class KaltoTerrainElevationRequest;
class VectorTileRequest;

class RequestProcessor : public KaltoSingleton<RequestProcessor> {
public:
    static constexpr std::string_view kTypeName = "RequestProcessor";

    int allowedParallelRequestsForImagery = 10;
    int allowedParallelRequestsForTerrain = 10;
    int runningParallelRequestsForImagery = 0; // vector tiles count only while being started
    int runningParallelRequestsForTerrain = 0;
    int runningTerrainRequest = 0;
    int runningImageRequest = 0;
    std::string filePrefix = "file://";
    int imageryRequestNbInQueue = 0;
    int terrainRequestNbInQueue = 0;
    std::function<void()> tileLoadedAction; // after each finished imagery request

    // Where finished requests go: the imagery, elevation and vector-tile processors attach here.
    std::function<void(std::shared_ptr<KaltoImageryRequest>)> imageryResults;
    std::function<void(std::shared_ptr<KaltoTerrainElevationRequest>)> elevationResults;
    std::function<void(std::shared_ptr<VectorTileRequest>)> vectorTileResults;

    // One frame's starts (the per-frame step).
    void processQueues();

protected:
    void update() override { processQueues(); }

private:
    void executeRequests(const std::shared_ptr<KaltoDataRequest>& request);
    void imageRequest(const std::shared_ptr<KaltoImageryRequest>& request);
    void terrainRequest(const std::shared_ptr<KaltoTerrainElevationRequest>& request);
    void vectorRequest(const std::shared_ptr<VectorTileRequest>& request);
    // Offline file of the request's tile: sets the file URL and the data source.
    void lookUpOffline(KaltoDataRequest& request);

    void ImageRequestDone(const std::shared_ptr<KaltoImageryRequest>& request);
    void ElevationRequestDone(const std::shared_ptr<KaltoTerrainElevationRequest>& request);
    void VectorTileRequestDone(const std::shared_ptr<VectorTileRequest>& request);
};
