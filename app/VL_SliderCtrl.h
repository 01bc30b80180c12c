#pragma once
// A paged horizontal carousel: one child of the content strip per page, page dots, a snap to the
// page after a drag, and an automatic advance every autoSlideDelay seconds (after the last page,
// the first). A carousel of one page or none stays put. Main thread only.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/text/DateTime.h"
#include "platform/ui/PointerEventData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plat {
class RectTransform;
namespace ui {
class ScrollRect;
class Toggle;
} // namespace ui
} // namespace plat

class VL_SliderCtrl : public plat::Component, public plat::IBeginDragHandler, public plat::IEndDragHandler {
public:
    plat::Handle<plat::RectTransform> viewportPanel, contentPanel, togglesPanel;
    // The object template of a page dot (a toggle).
    std::string sliderToggleTemplate;
    std::vector<plat::Handle<plat::ui::Toggle>> sliderToggles;
    plat::Handle<plat::ui::ScrollRect> scrollRect;
    std::int32_t screenCount = 0;
    float screenstep = 1;
    float targetNormalizedPositionX = 0;
    float animationAdvancement = 0;
    float animSpeed = 0.01f;
    bool allowAnim = false;
    float lastNormalizedPosX = 0;
    plat::DateTime autoSlideStart;
    float autoSlideDelay = 5;
    float floatPos = 0;
    std::int32_t screenPos = 0, currentScreenPos = 0;

    void nextSlide();
    void previousSlide();
    void move2TargetScreen(std::int32_t page);
    void startAnim();
    void beginDrag();
    void endDrag();

    void onBeginDrag(plat::PointerEventData&) override { beginDrag(); }
    void onEndDrag(plat::PointerEventData&) override { endDrag(); }

protected:
    void awake() override;
    void start() override;
    void update() override;

private:
    bool paged() const { return screenCount > 1; }
    float position() const;
    void updateScreenPos();
};
