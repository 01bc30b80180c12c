#pragma once
// The request side of a globe, shared by the request fixtures: the request processor handing its
// results to three lists, the scene's multi-provider joining a cycle-map layer and GeoTIFF terrain,
// and, as in the map scene, the background-job components that carry the image cache's reads and
// writes. A fixture derives from it, calls buildTileQueue once its world exists, and waits for the
// shared pool before its data folder goes.
#include "engine/jobs/SorvinBackgroundJobsCallbackCaller.h"
#include "engine/jobs/SorvinBackgroundJobsProcessor.h"
#include "engine/providers/GeoTiffElevationProvider.h"
#include "engine/providers/MultiDataProvider.h"
#include "engine/providers/OSMImageryProvider.h"
#include "engine/requests/KaltoDataRequest.h"
#include "engine/requests/RequestProcessor.h"
#include "engine/requests/RequestStack.h"
#include "platform/core/SceneObject.h"

#include <memory>
#include <string>
#include <vector>

namespace vtest {

struct TileQueueRig {
    RequestProcessor* processor = nullptr;
    MultiDataProvider* multi = nullptr;
    OSMImageryProvider* layer = nullptr;
    GeoTiffElevationProvider* terrain = nullptr;
    std::vector<std::shared_ptr<KaltoImageryRequest>> imageryDone;
    std::vector<std::shared_ptr<KaltoTerrainElevationRequest>> elevationDone;
    std::vector<std::shared_ptr<VectorTileRequest>> vectorDone;

    // In the current world; the tile queue is created first, so it updates before the transport and
    // the requests it sends start in the same frame.
    void buildTileQueue(const std::string& imageryBase, const std::string& terrainBase) {
        RequestStack::clear();
        plat::SceneObject* globe = plat::SceneObject::create("Globe");
        processor = globe->addComponent<RequestProcessor>();
        processor->imageryResults = [this](auto r) { imageryDone.push_back(r); };
        processor->elevationResults = [this](auto r) { elevationDone.push_back(r); };
        processor->vectorTileResults = [this](auto r) { vectorDone.push_back(r); };
        layer = globe->addComponent<OSMImageryProvider>();
        layer->serverUrl = imageryBase;
        layer->providerID = "topo";
        layer->fileExtension = "png";
        terrain = globe->addComponent<GeoTiffElevationProvider>();
        terrain->serverUrl = terrainBase;
        multi = globe->addComponent<MultiDataProvider>();
        multi->imageryProvider = layer;
        multi->elevationProvider = terrain;
        globe->addComponent<SorvinBackgroundJobsProcessor>();
        globe->addComponent<SorvinBackgroundJobsCallbackCaller>();
    }
};

} // namespace vtest
