#pragma once
// Keeps an aspect-ratio fitter at the width over height of an image's texture.
#include "platform/core/Handle.h"
#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

class VL_SetAspectRatioFromTexture : public plat::Component {
public:
    plat::Handle<plat::ui::Image> sourceImage;
    plat::Handle<plat::ui::AspectRatioFitter> aspectRatioFitter;

protected:
    void update() override {
        plat::ui::Image* image = sourceImage.get();
        plat::ui::AspectRatioFitter* fitter = aspectRatioFitter.get();
        if (!image || !fitter || !image->sprite() || !image->sprite()->texture) return;
        const auto& tex = *image->sprite()->texture;
        if (tex.width <= 0 || tex.height <= 0) return; // an empty picture has no ratio
        fitter->setAspectRatio(static_cast<float>(tex.width) / static_cast<float>(tex.height));
    }
};
