#pragma once
// Tile objects from the real tile templates, without a quadtree or downloads: the tile id, an
// imagery display initialised against a provider that requests nothing by itself, the registry and
// the imagery processor in the scene. Tests give the displays their requests by hand.
#include "app/scenes/TileTemplates.h"
#include "engine/imagery/ImageryDisplay.h"
#include "engine/imagery/KaltoImageryProcessor.h"
#include "engine/imagery/VL_ImageryReferenceService.h"
#include "engine/providers/MultiDataProvider.h"
#include "engine/providers/OSMImageryProvider.h"
#include "engine/requests/KaltoDataRequest.h"
#include "engine/requests/RequestStack.h"
#include "engine/tiles/GoogleTile.h"
#include "engine/tiles/KaltoFastPools.h"
#include "engine/tiles/KaltoTileInfo.h"
#include "engine/tiles/KaltoTilePositionUpdater.h"
#include "engine/tiles/TileSubDiv.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/tiles/TileImages.h"

#include <memory>
#include <string>

namespace vtest {

struct TileStubs {
    SceneHarness h;
    plat::SceneObject* root = nullptr;
    MultiDataProvider* multi = nullptr;
    OSMImageryProvider* layer = nullptr;
    VL_ImageryReferenceService* registry = nullptr;
    KaltoImageryProcessor* processor = nullptr;
    std::shared_ptr<plat::Texture> errorImage;

    TileStubs() {
        vallora::registerTileTemplates();
        RequestStack::clear();
        root = plat::SceneObject::create("Globe");
        root->addComponent<KaltoTilePositionUpdater>();
        layer = root->addComponent<OSMImageryProvider>();
        multi = root->addComponent<MultiDataProvider>();
        multi->imageryProvider = layer;
        multi->LoadImagery = false; // the tests make the requests
        registry = root->addComponent<VL_ImageryReferenceService>();
        processor = root->addComponent<KaltoImageryProcessor>();
        errorImage = std::make_shared<plat::Texture>(2, 2);
        errorImage->setPixel(0, 0, plat::Color{1, 0, 1, 1});
        errorImage->name = "ErrorImage";
        processor->errorImage = errorImage;
    }
    ~TileStubs() { RequestStack::clear(); }

    // A tile object showing tile (x, y, z), initialised like the factory does.
    ImageryDisplay* tile(int x, int y, int z) {
        plat::SceneObject* obj = h.world().instantiate(KaltoFastPools::mapsEngineTileName(4), root);
        auto* info = obj->getComponent<KaltoTileInfo>();
        info->tileCoord = std::make_shared<GoogleTile>(x, y, z);
        info->tileProvider = multi;
        info->imageryDisplay->init();
        return info->imageryDisplay;
    }
    // The tile object serves another tile from now on (a recycled pooled object).
    static void reuse(ImageryDisplay& d, int x, int y, int z) {
        d.tileInfo->tileCoord = std::make_shared<GoogleTile>(x, y, z);
    }
    // A request of the display's tile, as the queue would hand it over finished; kept by the display.
    std::shared_ptr<KaltoImageryRequest> finished(ImageryDisplay& d, std::string url = "http://t/a.png",
                                                  bool overlay = false) {
        auto r =
            KaltoImageryRequest::create(d.getTileCoords(), &d.sceneObject(), std::move(url), false, overlay);
        RequestStack::cancelRequest(*r); // never sent: the test plays the answer
        r->requestSent = true;
        r->requestDone = true;
        (overlay ? d.overlayRequest : d.request) = r;
        return r;
    }
    static std::shared_ptr<plat::Texture> imageOf(const GoogleTile& t, int size = 8) {
        return plat::Texture::fromImage(tileImage(t, size), "tile " + t.ToString());
    }
};

} // namespace vtest
