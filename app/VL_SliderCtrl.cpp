#include "app/VL_SliderCtrl.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Toggle.h"

#include <algorithm>
#include <cmath>

void VL_SliderCtrl::awake() {
    autoSlideStart = plat::DateTime::utcNow();
    if (!scrollRect) scrollRect = sceneObject().getComponent<plat::ui::ScrollRect>();
}

void VL_SliderCtrl::start() {
    plat::RectTransform* content = contentPanel.get();
    if (!content) return;
    content->setAnchors({0, 1}, {0, 1});
    content->setPivot({0, 1});
    content->setAnchoredPosition({0, 0});
    const std::size_t n = content->sceneObject().childCount();
    screenCount = static_cast<std::int32_t>(n);
    // 1/n + 1/n/(n − 1) is 1/(n − 1); with one page or none there is no step to take.
    if (paged())
        screenstep = 1.f / static_cast<float>(n) + 1.f / static_cast<float>(n) / static_cast<float>(n - 1);
    sliderToggles.clear();
    if (plat::RectTransform* dots = togglesPanel.get())
        for (std::size_t i = 0; i < n; ++i)
            if (plat::SceneObject* dot = world().instantiate(sliderToggleTemplate, &dots->sceneObject()))
                if (auto* t = dot->getComponent<plat::ui::Toggle>()) sliderToggles.emplace_back(t);
}

float VL_SliderCtrl::position() const {
    const plat::ui::ScrollRect* s = scrollRect.get();
    return s ? s->horizontalNormalizedPosition() : 0.f;
}

void VL_SliderCtrl::updateScreenPos() {
    if (!paged()) {
        floatPos = 0;
        screenPos = currentScreenPos = 0;
        return;
    }
    const float x = position();
    floatPos = x / screenstep;
    screenPos = static_cast<std::int32_t>(std::trunc(floatPos));
    currentScreenPos = static_cast<std::int32_t>(std::trunc((x + screenstep / 2) / screenstep));
}

void VL_SliderCtrl::update() {
    updateScreenPos();
    plat::RectTransform* content = contentPanel.get();
    if (const plat::RectTransform* view = viewportPanel.get(); view && content)
        content->setSize(
            {view->rect().width * static_cast<float>(std::max(screenCount, 1)), view->rect().height});
    if (plat::ui::ScrollRect* s = scrollRect.get(); s && allowAnim && animationAdvancement < 1) {
        const float x = position();
        s->setHorizontalNormalizedPosition(
            std::clamp(x + (targetNormalizedPositionX - x) * animationAdvancement, 0.f, 1.f));
        s->setVerticalNormalizedPosition(1);
        animationAdvancement += animSpeed;
        if (animationAdvancement >= 1) allowAnim = false;
    }
    for (std::size_t i = 0; i < sliderToggles.size(); ++i)
        if (plat::ui::Toggle* t = sliderToggles[i].get()) t->setIsOnWithoutNotify(false);
    if (currentScreenPos >= 0 && static_cast<std::size_t>(currentScreenPos) < sliderToggles.size())
        if (plat::ui::Toggle* t = sliderToggles[static_cast<std::size_t>(currentScreenPos)].get())
            t->setIsOnWithoutNotify(true);
    const plat::DateTime now = plat::DateTime::utcNow();
    if ((now - autoSlideStart).totalSeconds() > autoSlideDelay) {
        autoSlideStart = now;
        move2TargetScreen(currentScreenPos + 1 >= screenCount ? 0 : currentScreenPos + 1);
    }
}

void VL_SliderCtrl::move2TargetScreen(std::int32_t page) {
    if (!paged()) return;
    animationAdvancement = 0;
    targetNormalizedPositionX = screenstep * static_cast<float>(std::clamp(page, 0, screenCount - 1));
    allowAnim = true;
}

void VL_SliderCtrl::startAnim() {
    if (!paged()) return;
    animationAdvancement = 0;
    allowAnim = true;
}

void VL_SliderCtrl::nextSlide() {
    move2TargetScreen(currentScreenPos + 1);
}

void VL_SliderCtrl::previousSlide() {
    move2TargetScreen(currentScreenPos - 1);
}

void VL_SliderCtrl::beginDrag() {
    allowAnim = false;
    lastNormalizedPosX = position();
}

void VL_SliderCtrl::endDrag() {
    updateScreenPos();
    const float x = position();
    const bool towardLater = x > lastNormalizedPosX;
    if (towardLater && floatPos - static_cast<float>(screenPos) > 0.0000001f)
        move2TargetScreen(screenPos + 1);
    else
        move2TargetScreen(screenPos);
    lastNormalizedPosX = x;
}
