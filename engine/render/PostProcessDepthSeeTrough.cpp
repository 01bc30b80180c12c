/*
 * Composites a separately drawn layer over the main camera's image. Start creates two child
 * cameras, their pictures and a pre-render listener; late update copies the main camera's lens to
 * the children; the image callback then blends everything with one material. Screen size,
 * orientation and output flags are compared with remembered values before each of the three
 * cameras renders, and a difference remakes the pictures. Pausing releases the camera pictures and
 * stops that check until resume.
 */
#include "engine/render/PostProcessDepthSeeTrough.h"

#include "ar/VL_ARCtrl.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"

#include <algorithm>

namespace {

plat::Camera* childCamera(plat::SceneObject& parent, const char* name, plat::LayerMask mask) {
    plat::SceneObject* obj = plat::SceneObject::create(name, &parent);
    // A zero offset and no rotation keep the child exactly at the main camera's viewpoint, so its
    // picture lines up with the main image pixel by pixel.
    obj->transform().setLocalPosition({0, 0, 0});
    obj->transform().setLocalRotation(plat::identityQuat());
    auto* cam = obj->addComponent<plat::Camera>();
    cam->setCullingMask(mask);
    return cam;
}

std::shared_ptr<plat::RenderTexture> picture(int w, int h, int depthBits, plat::RenderTextureFormat f,
                                             const char* name) {
    auto rt = std::make_shared<plat::RenderTexture>(w, h, depthBits, f);
    // Point sampling returns stored texels unmixed. An average of two depths at an edge would
    // belong to neither surface.
    rt->setFilterMode(plat::FilterMode::Point);
    rt->setWrapMode(plat::WrapMode::Clamp);
    rt->name = name;
    return rt;
}

} // namespace

plat::Camera* PostProcessDepthSeeTrough::mainCamera() const {
    return getComponent<plat::Camera>();
}

void PostProcessDepthSeeTrough::start() {
    material = std::make_shared<plat::Material>(kShader);
    plat::Camera* main = mainCamera();
    if (!main) {
        plat::logError("PostProcessDepthSeeTrough: no camera on \"" + sceneObject().name() + "\"");
        return;
    }
    // The default mask leaves out the see-through layer, so that layer reaches the screen only
    // through the composite.
    main->setCullingMask(mainCameraCullingMask);
    main->setDepthTextureMode(true);
    plat::Camera* depthCam =
        childCamera(sceneObject(), "PostProcessDepthSeeTrough_depthCamera", seeTroughLayer);
    depthCam->setDepthTextureMode(true);
    plat::Camera* colorCam =
        childCamera(sceneObject(), "PostProcessDepthSeeTrough_colorCamera", seeTroughLayer);
    colorCam->setClearFlags(plat::CameraClearFlags::SolidColor);
    colorCam->setBackgroundColor(plat::Color{1, 1, 1, 1});
    colorCam->setDepthTextureMode(false);
    depthCamera = depthCam;
    colorCamera = colorCam;
    const plat::Screen& s = world().screen();
    // Remember the state the first pictures are made for; otherwise the first pre-render check
    // would see a change and make them all again.
    lastOrientation_ = s.currentOrientation();
    lastWidth_ = s.width;
    lastHeight_ = s.height;
    lastRaw_ = enableRawImageOutput;
    lastAR_ = enableAROutput;
    createPictures();
    // Stays false when no main camera was found, so pause and resume then do nothing.
    started_ = true;
    // The pictures must be right before the first of the three cameras draws.
    plat::Handle<PostProcessDepthSeeTrough> self(this);
    // The listener holds a handle instead of a bare pointer, and does nothing once the handle
    // yields null.
    preRenderListener_ = world().preRender().addListener([self](plat::Component& cam) {
        PostProcessDepthSeeTrough* me = self.get();
        if (!me || !me->isActiveAndEnabled()) return;
        // Other cameras of the world raise this event too and are ignored. Whichever of the three
        // comes first does the remake; the others then find nothing changed.
        if (&cam == me->depthCamera.get() || &cam == me->colorCamera.get() || &cam == me->mainCamera())
            me->checkChanges();
    });
}

void PostProcessDepthSeeTrough::onDestroy() {
    // An id of 0 means start never registered a listener.
    if (preRenderListener_) world().preRender().removeListener(preRenderListener_);
    preRenderListener_ = 0;
}

void PostProcessDepthSeeTrough::checkChanges() {
    // A remake here would bring back the pictures that the pause has just released.
    if (paused_) return;
    const plat::Screen& s = world().screen();
    bool remake = false;
    if (s.currentOrientation() != lastOrientation_ || s.width != lastWidth_ || s.height != lastHeight_) {
        // The new values are stored before the remake, so one change causes one remake, and a
        // change of size and flags together still causes only one.
        lastOrientation_ = s.currentOrientation();
        lastWidth_ = s.width;
        lastHeight_ = s.height;
        remake = true;
    }
    if (enableRawImageOutput != lastRaw_ || enableAROutput != lastAR_) {
        lastRaw_ = enableRawImageOutput;
        lastAR_ = enableAROutput;
        remake = true;
    }
    if (remake) createPictures();
}

void PostProcessDepthSeeTrough::releaseCameraPictures() {
    // Without their pictures the two cameras would draw into the frame: they rest until remade.
    for (plat::Camera* c : {depthCamera.get(), colorCamera.get()})
        if (c) {
            c->setTargetTexture(nullptr);
            c->setEnabled(false);
        }
    // Both are null on the first call from start and when a resume follows a pause.
    if (depthPicture) depthPicture->release();
    if (colorPicture) colorPicture->release();
    depthPicture.reset();
    colorPicture.reset();
}

void PostProcessDepthSeeTrough::releaseAllPictures() {
    releaseCameraPictures();
    // Only this object's reference is dropped, without release(), because readers may still hold
    // the picture.
    finalRawImage.reset();
}

void PostProcessDepthSeeTrough::createPictures() {
    releaseCameraPictures();
    const plat::Screen& s = world().screen();
    const int big = std::max(s.width, s.height), small = std::min(s.width, s.height);
    // The orientation decides which side is the width: a screen reported as 1080 by 1920 while
    // landscape gives 1920 by 1080. The lower bound of 1 avoids a zero-sized picture.
    const int w = std::max(1, s.isLandscape() ? big : small), h = std::max(1, s.isLandscape() ? small : big);
    depthPicture = picture(w, h, 24, plat::RenderTextureFormat::Depth, "SeeTroughDepth");
    colorPicture = picture(w, h, 24, plat::RenderTextureFormat::RGB565, "SeeTroughColor");
    if (enableRawImageOutput || enableAROutput) {
        // A picture of the right size is kept, so readers holding finalRawImage go on seeing new
        // frames, for example after a resume at the same size.
        if (!finalRawImage || finalRawImage->width() != w || finalRawImage->height() != h)
            finalRawImage = picture(w, h, 0, plat::RenderTextureFormat::ARGB32, "SeeTroughFinalRawImage");
    } else {
        finalRawImage.reset();
    }
    if (plat::Camera* c = depthCamera.get()) {
        c->setTargetTexture(depthPicture);
        // Enabled only after the target is set, which undoes the rest imposed by
        // releaseCameraPictures.
        c->setEnabled(true);
    }
    if (plat::Camera* c = colorCamera.get()) {
        c->setTargetTexture(colorPicture);
        c->setEnabled(true);
    }
}

// Copies the lens every frame, since zoom or clip planes of the main camera may have changed. The
// depths of both cameras are comparable only with equal clip planes and projection.
void PostProcessDepthSeeTrough::lateUpdate() {
    plat::Camera* main = mainCamera();
    if (!main) return;
    if (material) material->setFloat("_depthRange", depthRange);
    if (plat::Camera* d = depthCamera.get()) {
        d->setFarClipPlane(main->farClipPlane());
        d->setNearClipPlane(main->nearClipPlane());
        d->setClearFlags(main->clearFlags());
        d->setBackgroundColor(main->backgroundColor());
        d->setFieldOfView(main->fieldOfView());
        d->setAspect(main->aspect());
        d->setProjectionMatrix(main->projectionMatrix());
    }
    // Clear flags and background are not copied here: the colour camera keeps the solid white
    // given in start.
    if (plat::Camera* c = colorCamera.get()) {
        c->setFarClipPlane(main->farClipPlane());
        c->setNearClipPlane(main->nearClipPlane());
        c->setFieldOfView(main->fieldOfView());
        c->setAspect(main->aspect());
        c->setProjectionMatrix(main->projectionMatrix());
    }
}

void PostProcessDepthSeeTrough::onApplicationPause(bool paused) {
    if (!started_) return;
    // Set before createPictures on resume, so the check is active again. It also catches a screen
    // change that happened during the pause, since the remembered values were not updated
    // meanwhile.
    paused_ = paused;
    if (paused) {
        releaseCameraPictures();
        // Nothing else to reclaim here: the pictures were the effect's only large allocations.
        plat::logInfo("PostProcessDepthSeeTrough: pictures released while paused");
    } else {
        createPictures();
    }
}

void PostProcessDepthSeeTrough::onRenderImage(const std::shared_ptr<plat::RenderTexture>& source,
                                              plat::RenderTexture* destination) {
    if (!material) return;
    material->setFloat("_depthRange", depthRange);
    // Bound on every frame because a remake replaces the picture objects; a binding made once in
    // start would keep pointing at the old ones.
    material->setTexture("_secondCameraDepth", depthPicture);
    material->setTexture("_secondCameraColor", colorPicture);
    material->setFloat("_colorBlendingOpacity", colorBlendingOpacity);
    material->setInt("_enableColorBlending", enableColorBlending ? 1 : 0);
    material->setInt("_enableAROutput", enableAROutput ? 1 : 0);
    if (enableAROutput) {
        auto* ar = world().findObjectOfType<VL_ARCtrl>();
        // Without an AR controller in the scene the texture is set to null.
        material->setTexture("_phoneCameraTexture", ar ? ar->getCameraTexture() : nullptr);
    }
    plat::Graphics::blit(world(), source, destination, *material);
    // The second pass repeats the composite with the same material values, so the raw picture
    // matches the one written to the destination.
    if ((enableRawImageOutput || enableAROutput) && finalRawImage)
        plat::Graphics::blit(world(), source, finalRawImage.get(), *material);
}
