#pragma once
// The see-through effect of the main globe camera: two child cameras draw the see-through layer
// (tracks and lines that must stay visible behind mountains) into a depth picture and a colour
// picture, and after the main camera drew, its picture is passed through the "Custom/DepthSeeTrough"
// material to the screen, which shows the layer over the terrain. With raw or AR output on, the
// same composite also goes into finalRawImage (32-bit, no depth) for other screens; with AR output
// the phone camera's picture (from the AR controller) shows behind the globe.
//
// Pictures follow the screen: they are made again, in the frame of the change, when the
// orientation, the size or the output flags change; they are released on pause and made again on
// resume. Sits on the main camera's object; main thread only. finalRawImage is shared with its
// readers: it stays valid for them after it is replaced, but is no longer drawn into.
#include "engine/core/KaltoSingletonNoAutoInstantiate.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/core/Layers.h"
#include "platform/core/Screen.h"
#include "platform/render/ImageEffect.h"

#include <memory>
#include <string_view>

namespace plat {
class Camera;
class Material;
class RenderTexture;
} // namespace plat

class PostProcessDepthSeeTrough : public KaltoSingletonNoAutoInstantiate<PostProcessDepthSeeTrough>,
                                  public plat::ImageEffect {
public:
    static constexpr std::string_view kTypeName = "PostProcessDepthSeeTrough";
    static constexpr const char* kShader = "Custom/DepthSeeTrough";

    float depthRange = 0.0001f; // 0 to 0.0005
    plat::LayerMask seeTroughLayer = plat::layerBit(plat::layers::DepthSeeTroughTerrain);
    plat::LayerMask mainCameraCullingMask =
        plat::kAllLayers & ~plat::layerBit(plat::layers::DepthSeeTroughTerrain);
    bool enableRawImageOutput = false;
    bool enableAROutput = false;
    float colorBlendingOpacity = 1;
    bool enableColorBlending = true;
    std::shared_ptr<plat::RenderTexture> finalRawImage;

    plat::Handle<plat::Camera> depthCamera, colorCamera;
    std::shared_ptr<plat::RenderTexture> depthPicture, colorPicture;
    std::shared_ptr<plat::Material> material;

    // Releases the three pictures (the cameras keep drawing to nothing until they are made again).
    void releaseAllPictures();
    // Makes the pictures for the current screen and output flags.
    void createPictures();

    void onRenderImage(const std::shared_ptr<plat::RenderTexture>& source,
                       plat::RenderTexture* destination) override;

protected:
    void start() override;
    void lateUpdate() override;
    void onApplicationPause(bool paused) override;
    void onDestroy() override;

private:
    plat::Camera* mainCamera() const;
    void checkChanges();
    void releaseCameraPictures();

    plat::ScreenOrientation lastOrientation_ = plat::ScreenOrientation::Auto;
    int lastWidth_ = 0, lastHeight_ = 0;
    bool lastRaw_ = false, lastAR_ = false;
    bool started_ = false;
    bool paused_ = false;
    plat::Event<plat::Component&>::Id preRenderListener_ = 0;
};
