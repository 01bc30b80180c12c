#include "tests/support/imagery/ImageryGlobe.h"

#include "app/VLK_MapLoadingMonitor.h"
#include "engine/imagery/ImageryDisplay.h"
#include "engine/imagery/KaltoImageryProcessor.h"
#include "engine/imagery/VL_ImageryReferenceService.h"
#include "engine/jobs/SorvinBackgroundJobsCallbackCaller.h"
#include "engine/jobs/SorvinBackgroundJobsProcessor.h"
#include "engine/net/VL_HTTPRequestProcessor.h"
#include "engine/net/VL_WebRequestBackend.h"
#include "engine/providers/GeoTiffElevationProvider.h"
#include "engine/providers/MultiDataProvider.h"
#include "engine/providers/OSMImageryProvider.h"
#include "engine/requests/RequestStack.h"
#include "engine/tiles/KaltoTileInfo.h"
#include "engine/tiles/TileSubDiv.h"
#include "platform/core/ThreadPool.h"
#include "platform/net/WebClient.h"
#include "platform/render/Texture.h"
#include "tests/support/tiles/LoopbackTileServer.h"

namespace vtest {
namespace {

std::string extensionOf(ImageFormat f) {
    switch (f) {
    case ImageFormat::Jpeg:
        return "jpg";
    case ImageFormat::WebP:
        return "webp";
    default:
        return "png";
    }
}

} // namespace

ImageryGlobe::ImageryGlobe(SceneHarness& h, LoopbackTileServer& server, plat::WebClient& c,
                           ImageryGlobeSettings s)
    : harness(h), client(c), globe(h, [&] {
          GlobeSettings g = s.globe;
          g.loadImagery = true;
          return g;
      }()) {
    // The request queues are process-wide: requests of an earlier test's tiles must not wait ahead.
    RequestStack::clear();
    VL_HTTPRequestUtils::VL_HTTPRequestProcessor::Instance()->setBackend(
        std::make_shared<VL_HTTPRequestUtils::VL_WebRequestBackend>(client));
    multi = static_cast<MultiDataProvider*>(globe.provider);
    layer = static_cast<OSMImageryProvider*>(globe.imagery);
    layer->serverUrl = server.imageryBase(s.layer);
    layer->imageExtension = extensionOf(s.format);
    layer->providerID = s.layer;
    layer->fileExtension = extensionOf(s.format);
    if (s.terrain) {
        terrain = globe.root->addComponent<GeoTiffElevationProvider>();
        terrain->serverUrl = server.terrainBase();
        multi->elevationProvider = terrain;
    }
    // As in the map scene: the image cache's reads and writes are background jobs.
    globe.root->addComponent<SorvinBackgroundJobsProcessor>();
    globe.root->addComponent<SorvinBackgroundJobsCallbackCaller>();
    registry = globe.root->addComponent<VL_ImageryReferenceService>();
    processor = globe.root->addComponent<KaltoImageryProcessor>();
    errorImage = std::make_shared<plat::Texture>(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            errorImage->setPixel(x, y, plat::Color{1, 0, 1, 1});
    errorImage->name = "ErrorImage";
    processor->errorImage = errorImage;
}

ImageryGlobe::~ImageryGlobe() {
    // Decodes still running must not land in the next test's world.
    plat::ThreadPool::shared().waitIdle();
    RequestStack::clear();
}

void ImageryGlobe::frame() {
    harness.step();
    plat::ThreadPool::shared().waitIdle();
    if (client.inFlight() > 0) client.waitForCompletion(std::chrono::milliseconds(20));
}

bool ImageryGlobe::pumpUntilLoaded(std::chrono::milliseconds timeout) {
    int idleFrames = 0;
    return pumpUntil(
        [&] {
            const bool idle = VLK_MapLoadingMonitor::tileWorkInFlight() == 0 && client.inFlight() == 0;
            idleFrames = idle ? idleFrames + 1 : 0;
            return idleFrames > 3;
        },
        timeout);
}

std::vector<ImageryDisplay*> ImageryGlobe::liveDisplays() const {
    std::vector<ImageryDisplay*> out;
    for (TileSubDiv* t : globe.liveTiles())
        if (t->tileInfo && t->tileInfo->imageryDisplay) out.push_back(t->tileInfo->imageryDisplay);
    return out;
}

ImageryDisplay* ImageryGlobe::displayOf(const GoogleTile& tile) const {
    for (ImageryDisplay* d : liveDisplays())
        if (auto id = d->getTileCoords(); id && id->x == tile.x && id->y == tile.y && id->z == tile.z)
            return d;
    return nullptr;
}

} // namespace vtest
