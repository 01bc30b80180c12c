#pragma once
// Base of the UI elements that draw something (images and texts): a colour and whether the element
// catches pointers in UI ray casts. A graphic draws and hits only while it is active and enabled.
#include "platform/core/Component.h"
#include "platform/math/MathTypes.h"

namespace plat {

class Canvas;
class RectTransform;

namespace ui {

class Graphic : public Component {
public:
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    // Ray-cast targets block what lies behind them, even when fully transparent.
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }

    // The RectTransform of its object (added when missing).
    RectTransform& rectTransform();
    // The root canvas it is drawn in, or null.
    Canvas* canvas() const;

protected:
    explicit Graphic(Color c) : color_(c) {}
    void awake() override;

private:
    Color color_;
    bool raycastTarget_ = true;
};

} // namespace ui
} // namespace plat
