#pragma once
// Hands downloaded vector tiles to their tile's vector layer display at a bounded pace, newest
// first, so that the tiles the camera reached last get their overlay first and no frame decodes
// more than its budget. Answers no longer wanted are dropped without a message: a cancelled request,
// a tile object that is gone or serves another tile now (its tile id object is not the request's),
// or a failed download. Nothing is retried here. Main thread only.
#include "engine/core/KaltoSingleton.h"

#include <memory>
#include <string_view>
#include <vector>

class VectorTileRequest;
class VL_VectorLayerDisplay;

class VL_VectorTileRequestProcessor : public KaltoSingleton<VL_VectorTileRequestProcessor> {
public:
    static constexpr std::string_view kTypeName = "VL_VectorTileRequestProcessor";

    // Answered requests waiting to be shown; the last one goes first.
    std::vector<std::shared_ptr<VectorTileRequest>> tileQueue;
    int allowedTileDisplayPerFrame = 1;

    // Appends an answered request, whatever its outcome (the request processor calls it).
    void queueDataForFinalProcessing(std::shared_ptr<VectorTileRequest> request);
    // Takes the newest queued request and shows it on its tile, or drops it.
    void processQueue();

    // The display of the request's tile when the tile still wants this answer: the request is not
    // disposed, the tile object exists and still holds the request's very tile id object.
    static VL_VectorLayerDisplay* wantedDisplay(const VectorTileRequest& request);

protected:
    void awake() override;
    void update() override;
};
