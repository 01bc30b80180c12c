/*
 * Queues answered vector-tile requests and shows them a few per frame. The callback installed by
 * awake() appends to tileQueue; update() takes requests from its back through processQueue(),
 * which asks wantedDisplay() whether the tile still wants the data.
 */
#include "engine/vectortiles/VL_VectorTileRequestProcessor.h"

#include "engine/requests/KaltoDataRequest.h"
#include "engine/requests/RequestProcessor.h"
#include "engine/tiles/KaltoTileInfo.h"
#include "layers/VL_VectorLayerDisplay.h"
#include "platform/core/SceneObject.h"

#include <utility>

void VL_VectorTileRequestProcessor::awake() {
    // Answered vector-tile requests come here.
    if (RequestProcessor* requests = RequestProcessor::Instance())
        requests->vectorTileResults = [self = plat::Handle<VL_VectorTileRequestProcessor>(this)](
                                          std::shared_ptr<VectorTileRequest> request) {
            // The callback holds a handle because the request processor may keep it longer than
            // this object lives; an answer arriving after that is dropped.
            if (self) self->queueDataForFinalProcessing(std::move(request));
        };
}

void VL_VectorTileRequestProcessor::update() {
    // A dropped request uses up a turn as well: with a limit of 1, a stale answer at the back
    // means nothing is shown in that frame.
    for (int i = 0; i < allowedTileDisplayPerFrame && !tileQueue.empty(); ++i)
        processQueue();
}

void VL_VectorTileRequestProcessor::queueDataForFinalProcessing(std::shared_ptr<VectorTileRequest> request) {
    if (request) tileQueue.push_back(std::move(request));
}

VL_VectorLayerDisplay* VL_VectorTileRequestProcessor::wantedDisplay(const VectorTileRequest& request) {
    if (request.isDisposed || !request.TileCoord) return nullptr;
    plat::SceneObject* tile = request.RequestCreator.get();
    if (!tile) return nullptr;
    const KaltoTileInfo* info = tile->getComponent<KaltoTileInfo>();
    // The same numbers are not enough: the pooled tile object may serve another use of that tile.
    if (!info || info->tileCoord.get() != request.TileCoord.get()) return nullptr;
    // The component lookup covers tiles whose info does not have the display stored.
    return info->vectorLayerDisplay ? info->vectorLayerDisplay : tile->getComponent<VL_VectorLayerDisplay>();
}

void VL_VectorTileRequestProcessor::processQueue() {
    if (tileQueue.empty()) return;
    std::shared_ptr<VectorTileRequest> request = std::move(tileQueue.back());
    // The request leaves the queue before it is displayed, so each one is handled once, whatever
    // its outcome.
    tileQueue.pop_back();
    if (!request || request->requestFailed) return;
    if (VL_VectorLayerDisplay* display = wantedDisplay(*request)) display->displayVectorTile(request->data);
}
