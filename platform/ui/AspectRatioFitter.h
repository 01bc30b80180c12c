#pragma once
// Keeps an element's rectangle at a width / height ratio: by deriving the height from the width,
// the width from the height, or by fitting inside (or enveloping) the parent's rectangle. Applied
// when changed and in every layout pass.
#include "platform/core/Component.h"
#include "platform/ui/LayoutController.h"

namespace plat::ui {

class AspectRatioFitter final : public Component, public LayoutController {
public:
    enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };

    AspectMode aspectMode() const { return mode_; }
    void setAspectMode(AspectMode m);
    float aspectRatio() const { return ratio_; }
    // Ratios that are not positive and finite are ignored.
    void setAspectRatio(float r);

    void setLayoutSelf() override;

private:
    AspectMode mode_ = AspectMode::None;
    float ratio_ = 1.f;
};

} // namespace plat::ui
