/*
 * Runs one pooled tile's two texture slots through a cycle. recycleInit or a layer switch calls
 * requestData, which first cancels the old state, then queues new requests and fills the slots
 * from an ancestor. displayImage later puts the tile's own picture in place, and onReturnToPool
 * takes it out of the registry and empties the slots. The own pointers say which textures the tile
 * may destroy, and the loaded flags must still be set when a release runs.
 */
#include "engine/imagery/ImageryDisplay.h"

#include "engine/core/KaltoGeneralConfiguration.h"
#include "engine/imagery/KaltoImageryProcessor.h"
#include "engine/imagery/KaltoImageryProviderSwitcher.h"
#include "engine/imagery/VL_ImageryReferenceService.h"
#include "engine/providers/ImageryProvider.h"
#include "engine/requests/KaltoDataRequest.h"
#include "engine/tiles/GoogleTile.h"
#include "engine/tiles/KaltoTileInfo.h"
#include "engine/tiles/TileProvider.h"
#include "engine/tiles/TileSubDiv.h"
#include "layers/VL_SlopeVisualisationService.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"

#include <cstdint>

namespace {

// Scale and offset that show tile (x, y) as its part of ancestor (ax, ay) dz levels up. The tile's y
// counts from the north edge while the texture's v counts upward.
void placeholderScaleOffset(const GoogleTile& tile, const GoogleTile& ancestor, plat::Vector2& scale,
                            plat::Vector2& offset) {
    // The ancestor must not be deeper than the tile, since a negative shift is undefined.
    const int dz = tile.z - ancestor.z;
    const std::int64_t e = std::int64_t{1} << dz;
    const double f = 1.0 / static_cast<double>(e);
    const double dx = static_cast<double>(tile.x - e * ancestor.x);
    const double dy = static_cast<double>(tile.y - e * ancestor.y);
    scale = plat::Vector2(static_cast<float>(f), static_cast<float>(f));
    // Tile (21, 9) at zoom 5 under ancestor (5, 2) at zoom 3: e is 4 and f 0.25, dx and dy are
    // both 1, so the offset is (0.25, 0.5). The northmost row, dy 0, would get 0.75, the top
    // quarter of the texture.
    offset = plat::Vector2(static_cast<float>(f * dx), static_cast<float>(1.0 - f - f * dy));
}

} // namespace

void ImageryDisplay::oneTimeInit() {
    tileInfo = getComponent<KaltoTileInfo>();
    tileSubdiv = getComponent<TileSubDiv>();
    tileRenderer = getComponent<plat::MeshRenderer>();
    // The template's own look, kept before the renderer copies its material for this tile.
    if (tileRenderer && tileRenderer->sharedMaterial())
        templateTexture_ = tileRenderer->sharedMaterial()->mainTexture();
}

void ImageryDisplay::recycleInit() {
    // requestData does not test LoadImagery itself, so it is tested here; when it is off the tile
    // neither asks for an image nor borrows one.
    if (tileInfo && tileInfo->tileProvider && tileInfo->tileProvider->LoadImagery) requestData(false);
}

VL_ImageryReferenceService* ImageryDisplay::registry() {
    // The search is repeated while nothing is found, so a service that appears later is picked up.
    // Callers must expect null until then.
    if (!imageryReferenceService)
        imageryReferenceService = world().findObjectOfType<VL_ImageryReferenceService>(true);
    return imageryReferenceService.get();
}

// Null is a valid answer: requestData then treats imagery loading as enabled, and
// setSnowDefaultTextures does nothing.
const KaltoGeneralConfiguration* ImageryDisplay::config() {
    if (!config_) config_ = world().findObjectOfType<KaltoGeneralConfiguration>(true);
    return config_.get();
}

bool ImageryDisplay::snowCoverOn() const {
    VL_SlopeVisualisationService* slope = VL_SlopeVisualisationService::Instance();
    return slope && slope->isSnowCoverEnabled();
}

std::shared_ptr<GoogleTile> ImageryDisplay::getTileCoords() const {
    return tileInfo ? tileInfo->tileCoord : nullptr;
}

void ImageryDisplay::setRequestCreatorToNull() {
    // Without its creator the request no longer leads to a tile, so wantedDisplay drops the answer
    // when its turn comes.
    if (request) request->RequestCreator.reset();
}

void ImageryDisplay::requestData(bool is4LayerSwitch) {
    if (KaltoImageryProviderSwitcher* switcher = KaltoImageryProviderSwitcher::registered()) {
        // The index is -1 when the current layer is not in the switcher's list.
        // loadParentTileImage and displayImage then leave the registry alone for the main image,
        // as -1 is no layer key.
        imageryProviderId = switcher->getCurrentProviderID();
        provider = switcher->currentProvider;
    } else {
        imageryProviderId = 0;
        provider = ImageryProvider::current();
    }
    // Must come before the lines below: it drops the request pointers and clears the flags, so if
    // it ran later it would throw away the new requests and undo the flags of a layer switch.
    cancelRequest();
    if (is4LayerSwitch) {
        // All three are set, so that displayImage's closing calculation stays true whichever of
        // the two answers arrives first.
        imageryLoaded = true;
        mainImageryLoaded = true;
        overlayImageryLoaded = true;
    }
    const KaltoGeneralConfiguration* settings = config();
    const bool loading = !settings || settings->enableImageryLoading;
    TileProvider* tiles = tileInfo ? tileInfo->tileProvider : nullptr;
    const std::shared_ptr<GoogleTile> tile = getTileCoords();
    if (loading && tiles && tile) {
        // The tile id object goes along because wantedDisplay later compares its address with the
        // tile's current one; an answer meant for an earlier use of this pooled object fails that
        // test.
        request = tiles->queueImageRequest(tile, &sceneObject(), is4LayerSwitch, false);
        if (snowCoverOn())
            overlayRequest = tiles->queueImageRequest(tile, &sceneObject(), is4LayerSwitch, true);
        // Finished requests need the processor that shows them.
        if (request || overlayRequest) KaltoImageryProcessor::Instance();
    }
    // Runs even when nothing was queued, so a tile with loading turned off can still show its
    // ancestor's picture.
    loadParentTileImage();
}

void ImageryDisplay::cancelRequest() {
    // Only an initialised tile with imagery loading on tells its requests to cancel, but the
    // pointers are dropped in any case; displayImage then ignores answers until a new request is
    // stored.
    if (isInitDone() && tileInfo && tileInfo->tileProvider && tileInfo->tileProvider->LoadImagery) {
        if (request) request->cancel();
        if (overlayRequest) overlayRequest->cancel();
    }
    request.reset();
    overlayRequest.reset();
    // Both releases must run before the flags are cleared. They return early when their flag is
    // false, so an owned texture would be neither destroyed nor taken out of its slot.
    releaseMainSlot();
    releaseSnowMaskSlot();
    // A borrowed placeholder is let go (never destroyed): a recycled tile must not keep showing a
    // picture of the place it held before.
    if (!ownMain_ && isInitDone()) setMainSlot(nullptr);
    if (!ownSnowMask_ && isInitDone()) setSnowMaskSlot(nullptr);
    imageryLoaded = false;
    mainImageryLoaded = false;
    overlayImageryLoaded = false;
}

void ImageryDisplay::loadParentTileImage() {
    VL_ImageryReferenceService* reg = registry();
    const std::shared_ptr<GoogleTile> tile = getTileCoords();
    if (!reg || !tile || !tileRenderer) return;
    plat::Material* material = tileRenderer->material();
    plat::Vector2 scale, offset;
    if (imageryProviderId >= 0) {
        // An ancestor whose texture has gone shows nothing; higher ancestors are not tried.
        if (auto parent = reg->GetParentTile(*tile, imageryProviderId); parent && parent->hasLiveTexture()) {
            // Only the slot is written. ownMain_ is left alone, and that is what marks the picture
            // as borrowed and keeps releaseMainSlot from destroying the ancestor's texture.
            setMainSlot(parent->tile_img);
            placeholderScaleOffset(*tile, parent->tilecoords, scale, offset);
            material->setMainTextureScale(scale);
            material->setMainTextureOffset(offset);
        }
    }
    // Depends on the layer and not on whether snow cover is on, unlike the mask request in
    // requestData. The default snow textures are set even when no ancestor has a mask.
    if (provider && provider->addSnowCoverAI) {
        if (auto parent = reg->GetParentTile(*tile, VL_ImageryReferenceService::kSnowMaskLayer);
            parent && parent->hasLiveTexture()) {
            setSnowMaskSlot(parent->tile_img);
            placeholderScaleOffset(*tile, parent->tilecoords, scale, offset);
            material->setTextureScale(kSnowMaskProperty, scale);
            material->setTextureOffset(kSnowMaskProperty, offset);
        }
        setSnowDefaultTextures();
    }
}

void ImageryDisplay::displayImage(std::shared_ptr<plat::Texture> image, bool layerSwitch,
                                  bool isOverlayRequest) {
    // A tile without a TileSubDiv counts as pooled, so it shows no answers.
    const bool pooled = !tileSubdiv || tileSubdiv->isPooled;
    const std::shared_ptr<GoogleTile> tile = getTileCoords();
    VL_ImageryReferenceService* reg = registry();
    if (isOverlayRequest) {
        if (!pooled && overlayRequest && !overlayRequest->isDisposed && tileRenderer) {
            if (layerSwitch) releaseSnowMaskSlot();
            if (image && reg && tile)
                reg->RegisterTile(*tile, image, VL_ImageryReferenceService::kSnowMaskLayer);
            plat::Material* material = tileRenderer->material();
            // Undoes the placeholder's crop, as the main branch does too: with a scale of 0.25
            // left over, the tile would show only a sixteenth of its own picture.
            material->setTextureScale(kSnowMaskProperty, plat::Vector2(1, 1));
            material->setTextureOffset(kSnowMaskProperty, plat::Vector2(0, 0));
            overlayImageryLoaded = true;
            ownSnowMask_ = image;
            setSnowMaskSlot(image);
            setSnowDefaultTextures();
        }
    } else if (!pooled && request && !request->isDisposed && tileRenderer) {
        if (layerSwitch) releaseMainSlot();
        // A null image is not registered, so descendants cannot borrow it, yet the steps below
        // still run: the slot falls back to the template's look and the main image counts as
        // loaded.
        if (image && reg && tile && imageryProviderId >= 0)
            reg->RegisterTile(*tile, image, imageryProviderId);
        plat::Material* material = tileRenderer->material();
        material->setMainTextureScale(plat::Vector2(1, 1));
        material->setMainTextureOffset(plat::Vector2(0, 0));
        // Makes the tile the owner. Together with mainImageryLoaded this lets releaseMainSlot
        // destroy the picture later.
        ownMain_ = image;
        setMainSlot(image);
        mainImageryLoaded = true;
        textureWasDeletedToSaveMemory = false;
        setSnowDefaultTextures();
    }
    // With snow cover on, a shown main image alone gives false until the mask arrives; with it
    // off, the main image is enough.
    imageryLoaded = mainImageryLoaded && (!snowCoverOn() || overlayImageryLoaded);
}

void ImageryDisplay::onReturnToPool() {
    if (const std::shared_ptr<GoogleTile> tile = getTileCoords())
        if (VL_ImageryReferenceService* reg = registry()) {
            // Unregistering comes before cancelRequest, so that the registry no longer offers a
            // texture that is about to be destroyed.
            reg->UnRegisterTile(*tile, imageryProviderId);
            if (provider && provider->addSnowCoverAI)
                reg->UnRegisterTile(*tile, VL_ImageryReferenceService::kSnowMaskLayer);
        }
    cancelRequest();
    imageryLoaded = false;
    mainImageryLoaded = false;
    overlayImageryLoaded = false;
    textureWasDeletedToSaveMemory = false;
}

// Only textures the tile owns are destroyed. A borrowed placeholder stays in its slot, and the
// requests and loaded flags are not touched.
void ImageryDisplay::OnLowMemory() {
    plat::logInfo("vl low memory unloading texture");
    textureWasDeletedToSaveMemory = true;
    releaseMainSlot();
    releaseSnowMaskSlot();
}

void ImageryDisplay::reloadFromLowMemory() {
    // Asks as for a layer switch, so the tile counts as imaged while its picture is fetched again.
    requestData(true);
}

void ImageryDisplay::releaseMainSlot() {
    if (!mainImageryLoaded || !ownMain_) return;
    // The texture is destroyed only while the slot still shows it; otherwise just the tile's
    // pointer to it is dropped.
    if (mainTexture() == ownMain_) {
        ownMain_->destroy();
        setMainSlot(nullptr);
    }
    ownMain_.reset();
}

void ImageryDisplay::releaseSnowMaskSlot() {
    if (!overlayImageryLoaded || !ownSnowMask_) return;
    if (snowMaskTexture() == ownSnowMask_) {
        ownSnowMask_->destroy();
        setSnowMaskSlot(nullptr);
    }
    ownSnowMask_.reset();
}

void ImageryDisplay::setMainSlot(std::shared_ptr<plat::Texture> t) {
    if (!tileRenderer) return;
    plat::Material* material = tileRenderer->material();
    // The template's texture must be shown whole, so an empty slot also loses a placeholder's
    // crop. For a real texture, scale and offset are the caller's job.
    if (!t) {
        material->setMainTextureScale(plat::Vector2(1, 1));
        material->setMainTextureOffset(plat::Vector2(0, 0));
    }
    material->setMainTexture(t ? std::move(t) : templateTexture_);
}

void ImageryDisplay::setSnowMaskSlot(std::shared_ptr<plat::Texture> t) {
    if (!tileRenderer) return;
    // Unlike the main slot there is no template to fall back on: null is stored as it is, and
    // scale and offset stay unchanged.
    tileRenderer->material()->setTexture(kSnowMaskProperty, std::move(t));
}

std::shared_ptr<plat::Texture> ImageryDisplay::mainTexture() const {
    if (!tileRenderer || !tileRenderer->sharedMaterial()) return nullptr;
    std::shared_ptr<plat::Texture> t = tileRenderer->sharedMaterial()->mainTexture();
    // The template's texture counts as an empty slot, so it is not taken for imagery.
    return t == templateTexture_ ? nullptr : t;
}

std::shared_ptr<plat::Texture> ImageryDisplay::snowMaskTexture() const {
    if (!tileRenderer || !tileRenderer->sharedMaterial()) return nullptr;
    return tileRenderer->sharedMaterial()->getTexture(kSnowMaskProperty);
}

bool ImageryDisplay::ownsMainTexture() const {
    return ownMain_ && mainTexture() == ownMain_;
}

void ImageryDisplay::setSnowDefaultTextures() {
    const KaltoGeneralConfiguration* settings = config();
    if (!settings || !tileRenderer) return;
    plat::Material* material = tileRenderer->material();
    // These textures come from the configuration, so they get no own pointer and no release here
    // destroys them.
    material->setTexture(kSnowTextureProperty, settings->snowTexture);
    material->setTextureScale(kSnowTextureProperty,
                              plat::Vector2(settings->snowTextureScale, settings->snowTextureScale));
    material->setTexture(kSnowNoiseProperty, settings->snowNoise);
    material->setTextureScale(kSnowNoiseProperty,
                              plat::Vector2(settings->snowNoiseScale, settings->snowNoiseScale));
}
