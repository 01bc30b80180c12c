/*
 * Moves waiting requests from RequestStack into flight while the running counters are below their
 * limits. executeRequests picks the starter for the request's kind, which raises the counters, may
 * switch the URL to an offline file, and sends. For imagery and for terrain that is sent, the
 * matching Done method hands the answer to the attached result function and then lowers the
 * counters, which frees the slot for a later processQueues call.
 */
#include "engine/requests/RequestProcessor.h"

#include "engine/requests/KaltoDataRequest.h"
#include "engine/requests/KaltoLocalMapDataService.h"
#include "engine/requests/RequestStack.h"
#include "engine/tiles/GoogleTile.h"

// Both the queue length and the running count are read again on each pass, since each start
// changes them. With a limit of 10, 8 images running and 5 waiting, two are started and
// imageryRequestNbInQueue ends at 3.
void RequestProcessor::processQueues() {
    for (;;) {
        imageryRequestNbInQueue = static_cast<int>(RequestStack::getStackedImageryRequestNb());
        if (imageryRequestNbInQueue == 0 ||
            runningParallelRequestsForImagery >= allowedParallelRequestsForImagery)
            break;
        executeRequests(RequestStack::processImageryQueue());
    }
    for (;;) {
        terrainRequestNbInQueue = static_cast<int>(RequestStack::getStackedTerrainRequestNb());
        if (terrainRequestNbInQueue == 0 ||
            runningParallelRequestsForTerrain >= allowedParallelRequestsForTerrain)
            break;
        executeRequests(RequestStack::processTerrainQueue());
    }
}

void RequestProcessor::executeRequests(const std::shared_ptr<KaltoDataRequest>& request) {
    if (!request) return;
    // The static casts below hold because each request class returns its own fixed requestType; a
    // new kind needs its own case here.
    switch (request->requestType()) {
    case DataRequestType::image:
        imageRequest(std::static_pointer_cast<KaltoImageryRequest>(request));
        break;
    case DataRequestType::terrain:
        terrainRequest(std::static_pointer_cast<KaltoTerrainElevationRequest>(request));
        break;
    case DataRequestType::vector:
        vectorRequest(std::static_pointer_cast<VectorTileRequest>(request));
        break;
    }
}

// Must run before sendRequest, because it replaces the URL that is to be fetched. A request
// without a tile id stays a web request.
void RequestProcessor::lookUpOffline(KaltoDataRequest& request) {
    std::string path;
    KaltoLocalMapDataService* offline = KaltoLocalMapDataService::Instance();
    if (offline && request.TileCoord &&
        offline->isDataAvailableInLocal(*request.TileCoord, request.requestType(), path)) {
        request.dataSource = KaltoDataSource::local;
        request.url = filePrefix + path;
    } else {
        request.dataSource = KaltoDataSource::web;
    }
}

void RequestProcessor::imageRequest(const std::shared_ptr<KaltoImageryRequest>& request) {
    ++runningParallelRequestsForImagery;
    ++runningImageRequest;
    // Snow masks are never part of an offline area.
    if (!request->isOverlayRequest) lookUpOffline(*request);
    // The captured shared pointer keeps the request alive until its answer. The handle is tested
    // first, so an answer that comes after the processor is gone touches neither the result
    // function nor the counters.
    request->sendRequest([self = plat::Handle<RequestProcessor>(this), request](KaltoDataRequest&) {
        if (self) self->ImageRequestDone(request);
    });
}

void RequestProcessor::terrainRequest(const std::shared_ptr<KaltoTerrainElevationRequest>& request) {
    ++runningParallelRequestsForTerrain;
    ++runningTerrainRequest;
    // Zoom 8 and deeper is looked up and sent. Zoom 7 and below, or a request without a tile id,
    // goes straight to elevationResults within this call, so its slot is taken only while that
    // function runs.
    if (request->TileCoord && request->TileCoord->z > 7) {
        lookUpOffline(*request);
        request->sendRequest([self = plat::Handle<RequestProcessor>(this), request](KaltoDataRequest&) {
            if (self) self->ElevationRequestDone(request);
        });
        return;
    }
    // Coarse tiles are never downloaded: the bare ellipsoid serves them.
    if (elevationResults) elevationResults(request);
    --runningParallelRequestsForTerrain;
    --runningTerrainRequest;
}

void RequestProcessor::vectorRequest(const std::shared_ptr<VectorTileRequest>& request) {
    ++runningParallelRequestsForImagery;
    lookUpOffline(*request);
    request->sendRequest([self = plat::Handle<RequestProcessor>(this), request](KaltoDataRequest&) {
        if (self) self->VectorTileRequestDone(request);
    });
    --runningParallelRequestsForImagery;
}

// The result function runs while the request still holds its slot; tileLoadedAction comes last and
// therefore sees the lowered counters.
void RequestProcessor::ImageRequestDone(const std::shared_ptr<KaltoImageryRequest>& request) {
    if (imageryResults) imageryResults(request);
    --runningParallelRequestsForImagery;
    --runningImageRequest;
    if (tileLoadedAction) tileLoadedAction();
}

void RequestProcessor::ElevationRequestDone(const std::shared_ptr<KaltoTerrainElevationRequest>& request) {
    if (elevationResults) elevationResults(request);
    --runningParallelRequestsForTerrain;
    --runningTerrainRequest;
}

void RequestProcessor::VectorTileRequestDone(const std::shared_ptr<VectorTileRequest>& request) {
    if (vectorTileResults) vectorTileResults(request);
}
