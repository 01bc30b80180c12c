#pragma once
// A filled rectangle with rounded corners in the graphic's colour: the backgrounds of world-space
// labels. Radii are in canvas units, clamped to half the shorter side; falloff softens the edge by
// that many units (0: a hard edge).
#include "platform/ui/Graphic.h"

#include <array>

namespace plat::ui {

class RoundedRectangle final : public Graphic {
public:
    RoundedRectangle() : Graphic(Color{1, 1, 1, 1}) {}

    // Bottom-left, top-left, top-right, bottom-right.
    const std::array<float, 4>& cornerRadii() const { return radii_; }
    void setCornerRadii(float all) { radii_ = {all, all, all, all}; }
    void setCornerRadii(const std::array<float, 4>& r) { radii_ = r; }
    float edgeFalloff() const { return falloff_; }
    void setEdgeFalloff(float units) { falloff_ = units < 0 ? 0 : units; }

private:
    std::array<float, 4> radii_{0, 0, 0, 0};
    float falloff_ = 0;
};

} // namespace plat::ui
