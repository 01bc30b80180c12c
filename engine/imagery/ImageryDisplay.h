#pragma once
// The imagery part of a tile object. When the tile comes out of its pool it asks for its image (and
// for the snow mask when snow cover is on); until the image arrives it shows the matching part of
// its nearest imaged ancestor's image, scaled and shifted; when the image arrives it registers it in
// the texture registry, where the tile's descendants find it. A layer switch makes it ask again for
// the new layer.
//
// Ownership: each slot (main image, snow mask) holds either the tile's own image (owned: shown by
// displayImage, an error-image copy included) or an ancestor's image shown as a placeholder
// (borrowed). Releasing a slot destroys an owned image; a borrowed one is only let go, never
// destroyed. An empty slot shows the tile template's own look. Main thread only.
#include "engine/core/Kalto2StepInit.h"
#include "platform/core/Handle.h"

#include <memory>

namespace plat {
class MeshRenderer;
class Texture;
} // namespace plat
class GoogleTile;
class ImageryProvider;
class KaltoGeneralConfiguration;
class KaltoImageryRequest;
class KaltoTileInfo;
class TileSubDiv;
class VL_ImageryReferenceService;

class ImageryDisplay : public Kalto2StepInit {
public:
    static constexpr const char* kSnowMaskProperty = "_SnowMask";
    static constexpr const char* kSnowTextureProperty = "_SnowTexture";
    static constexpr const char* kSnowNoiseProperty = "_SnowNoise";

    KaltoTileInfo* tileInfo = nullptr;
    TileSubDiv* tileSubdiv = nullptr;
    plat::MeshRenderer* tileRenderer = nullptr;
    std::shared_ptr<KaltoImageryRequest> request;        // the imagery, or none
    std::shared_ptr<KaltoImageryRequest> overlayRequest; // the snow mask, or none
    // The tile counts as fully imaged: main image shown and, with snow cover on, the mask too.
    bool imageryLoaded = false;
    bool mainImageryLoaded = false;
    bool overlayImageryLoaded = false;
    bool textureWasDeletedToSaveMemory = false;
    // Index of the layer the current request was made for: the registry's layer key.
    int imageryProviderId = 0;
    plat::Handle<ImageryProvider> provider;
    plat::Handle<VL_ImageryReferenceService> imageryReferenceService; // found in the scene on first use

    // Asks for the tile's image of the current layer (and its snow mask when snow cover is on) and
    // shows the nearest ancestor's image meanwhile. With is4LayerSwitch the tile counts as imaged at
    // once, so that a layer switch does not hold anything back while the new images load.
    void requestData(bool is4LayerSwitch);
    // The decoded image of a finished request (null: nothing to show), from the imagery processor.
    // Ignored once the tile is back in its pool or when the matching request is gone or disposed.
    void displayImage(std::shared_ptr<plat::Texture> image, bool layerSwitch, bool isOverlayRequest);
    // Cancels both requests, releases both slots and clears the loaded flags.
    void cancelRequest();
    // Shows the nearest imaged ancestor's image (and snow mask) in the slots, borrowed.
    void loadParentTileImage();

    // The tile goes back to its pool (told by the pool and by the quadtree node's release).
    void onReturnToPool() override;

    // Under memory pressure: lets the textures go. Nothing raises these yet.
    void OnLowMemory();
    void reloadFromLowMemory();

    bool isImageryLoaded() const { return imageryLoaded; }
    // The tile id object of the current use of the tile, or null before the first one.
    std::shared_ptr<GoogleTile> getTileCoords() const;
    // The current request forgets its tile.
    void setRequestCreatorToNull();

    // What the slots hold now (tests, the render checks): null when a slot is empty.
    std::shared_ptr<plat::Texture> mainTexture() const;
    std::shared_ptr<plat::Texture> snowMaskTexture() const;
    bool ownsMainTexture() const;

protected:
    void oneTimeInit() override;
    void recycleInit() override;

private:
    VL_ImageryReferenceService* registry();
    const KaltoGeneralConfiguration* config();
    bool snowCoverOn() const;
    void releaseMainSlot();
    void releaseSnowMaskSlot();
    void setMainSlot(std::shared_ptr<plat::Texture> t);
    void setSnowMaskSlot(std::shared_ptr<plat::Texture> t);
    void setSnowDefaultTextures();

    std::shared_ptr<plat::Texture> ownMain_; // the slot's texture when the tile owns it
    std::shared_ptr<plat::Texture> ownSnowMask_;
    std::shared_ptr<plat::Texture> templateTexture_; // the template's look: what an empty slot shows
    plat::Handle<KaltoGeneralConfiguration> config_; // looked up, never created here
};
