#include "engine/imagery/KaltoImageryProviderSwitcher.h"

#include "engine/core/KaltoGeneralConfiguration.h"
#include "engine/core/KaltoRemoteSettings.h"
#include "engine/imagery/ImageryDisplay.h"
#include "engine/providers/ImageryProvider.h"
#include "engine/providers/MultiDataProvider.h"
#include "engine/tiles/GoogleTile.h"
#include "engine/tiles/KaltoTileInfo.h"
#include "engine/tiles/TileProvider.h"
#include "engine/tiles/TileSubDiv.h"
#include "layers/VL_SlopeVisualisationService.h"
#include "layers/VL_VectorDataService.h"
#include "platform/core/Log.h"
#include "platform/storage/Preferences.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>

std::vector<plat::Handle<ImageryProvider>>
KaltoImageryProviderSwitcher::filterLayers(std::vector<plat::Handle<ImageryProvider>> layers,
                                           std::string_view accountRole, std::string_view layersToDisable) {
    std::erase_if(layers, [&](const plat::Handle<ImageryProvider>& h) {
        const ImageryProvider* p = h.get();
        if (!p) return true;
        return !p->requiredExtra.empty() && accountRole.find(p->requiredExtra) == std::string_view::npos;
    });
    const nlohmann::json disabled = nlohmann::json::parse(layersToDisable, nullptr, false);
    if (disabled.is_discarded() || !disabled.is_array()) {
        if (layersToDisable != "[]")
            plat::logErrorF("KaltoImageryProviderSwitcher: {} is not a JSON array, no layer hidden",
                            kLayersToDisableSetting);
        return layers;
    }
    for (const nlohmann::json& e : disabled) {
        const std::string id = e.is_string() ? e.get<std::string>() : e.dump();
        std::erase_if(layers, [&](const plat::Handle<ImageryProvider>& h) { return h->providerID == id; });
    }
    return layers;
}

void KaltoImageryProviderSwitcher::awake() {
    if (!instance) instance = this;
    const std::string role = plat::Preferences::getString(kAccountRoleKey, "");
    VL_MaplayersToDisable = KaltoRemoteSettings::getString(kLayersToDisableSetting, "[]");
    imageryProviders = filterLayers(std::move(imageryProviders), role, VL_MaplayersToDisable);
    // Tiles ask for the current layer's index from their first frame on: start from the layer the
    // tiles already draw when it is listed, else from the first listed one.
    if (MultiDataProvider* multi = multiProvider.get()) {
        if (getProviderID(multi->imageryProvider.get()) >= 0)
            currentProvider = multi->imageryProvider;
        else if (!imageryProviders.empty()) {
            multi->imageryProvider = imageryProviders.front();
            currentProvider = imageryProviders.front();
        }
    }
}

void KaltoImageryProviderSwitcher::start() {
    // The quadtree stops where the pools and the detail table end: a layer that serves deeper
    // zooms would never show them.
    if (const auto* config = world().findObjectOfType<KaltoGeneralConfiguration>(true))
        for (const auto& h : imageryProviders)
            if (const ImageryProvider* layer = h.get()) {
                const int reach =
                    std::min(config->maxImageZoom, static_cast<int>(config->lodLevelPerZoom.size()) - 1);
                if (layer->maxZoom > reach)
                    plat::logErrorF(
                        "KaltoImageryProviderSwitcher: layer \"{}\" serves zoom {}, the tiles stop at "
                        "zoom {} (maxImageZoom {}, {} detail entries)",
                        layer->providerID, layer->maxZoom, reach, config->maxImageZoom,
                        config->lodLevelPerZoom.size());
            }
    int providerId = plat::Preferences::getInt(kLastUsedProviderKey, 0);
    // The list may have shrunk since the index was stored (a longer remote list, a role gone).
    if (!getProviderByID(providerId)) providerId = 0;
    if (ImageryProvider* layer = getProviderByID(providerId)) {
        switchProvider(providerId, false, false);
        if (layer->addSnowCoverAI) {
            VL_SlopeVisualisationService* slope = VL_SlopeVisualisationService::Instance();
            if (slope) {
                slope->setSnowCoverAltitude(
                    static_cast<int>(plat::Preferences::getFloat(kSnowcoverAltitudeKey, 1000.f)));
                slope->setAutomaticSnowcoverMode(plat::Preferences::getInt(kAutoSnowCoverKey, 0) == 1);
            }
        }
    }
    startSwitchDone = true;
}

int KaltoImageryProviderSwitcher::getCurrentProviderID() const {
    return getProviderID(currentProvider.get());
}

ImageryProvider* KaltoImageryProviderSwitcher::getProviderByID(int ID) const {
    if (ID < 0 || ID >= static_cast<int>(imageryProviders.size())) return nullptr;
    return imageryProviders[static_cast<std::size_t>(ID)].get();
}

int KaltoImageryProviderSwitcher::getProviderID(const ImageryProvider* provider) const {
    if (!provider) return -1;
    for (std::size_t i = 0; i < imageryProviders.size(); ++i)
        if (imageryProviders[i].get() == provider) return static_cast<int>(i);
    return -1;
}

void KaltoImageryProviderSwitcher::switchProvider(int providerId, bool applyChangeThisFrame, bool force) {
    if (!getProviderByID(providerId)) {
        plat::logErrorF("KaltoImageryProviderSwitcher: no imagery layer {} (the list has {})", providerId,
                        imageryProviders.size());
        return;
    }
    plat::Preferences::setInt(kLastUsedProviderKey, providerId);
    if (applyChangeThisFrame)
        switchNow(providerId, force);
    else
        startRoutine(switchNextFrame(providerId, force));
}

plat::Routine KaltoImageryProviderSwitcher::switchNextFrame(int providerId, bool force) {
    co_await plat::nextFrame();
    switchNow(providerId, force);
}

void KaltoImageryProviderSwitcher::switchNow(int providerId, bool force) {
    ImageryProvider* layer = getProviderByID(providerId);
    if (!layer) return; // the layer was destroyed since the switch was asked for
    if (VL_SlopeVisualisationService* slope = VL_SlopeVisualisationService::Instance()) {
        if (layer->addSnowCoverAI) {
            if (startSwitchDone) {
                if (openView)
                    openView(kSnowCoverView);
                else
                    plat::logInfoF("KaltoImageryProviderSwitcher: no view manager to open {}",
                                   kSnowCoverView);
            }
            slope->enableSnowCover();
        } else {
            plat::logInfo("disable snow");
            slope->disableSnowCover();
        }
    }
    const std::vector<ImageryDisplay*> displays = world().findObjectsOfType<ImageryDisplay>(true);
    MultiDataProvider* multi = multiProvider.get();
    if (multi && multi->imageryProvider.get() == layer && !force) return;
    if (multi) multi->imageryProvider = layer;
    currentProvider = layer;
    if (VL_VectorDataService* vectors = VL_VectorDataService::Instance()) {
        vectors->enablePeakNames(layer->displayPeakNames);
        vectors->enableSkiroutes(layer->displaySkiroutes);
    }
    // Every tile in use asks for the new layer's image, whether it had one yet or not (a tile still
    // waiting would otherwise show the old layer, and a tile made while imagery loading was off
    // would stay without any), down to and including the layer's deepest zoom. Coarse zooms are
    // asked first; imagery is served newest first, so the deepest tiles load first.
    std::map<int, std::vector<ImageryDisplay*>> byZoom;
    for (ImageryDisplay* d : displays) {
        if (!d->isInitDone() || !d->tileSubdiv || d->tileSubdiv->isPooled) continue;
        const TileProvider* tiles = d->tileInfo ? d->tileInfo->tileProvider : nullptr;
        const std::shared_ptr<GoogleTile> tile = d->getTileCoords();
        if (!tiles || !tiles->LoadImagery || !tile || tile->z > layer->maxZoom) continue;
        byZoom[tile->z].push_back(d);
    }
    for (auto& [zoom, list] : byZoom)
        for (ImageryDisplay* d : list)
            d->requestData(true);
}
