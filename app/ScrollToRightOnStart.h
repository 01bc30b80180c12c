#pragma once
// Scrolls its object's scroll view fully to the right when it starts.
#include "platform/ui/ScrollRect.h"

class ScrollToRightOnStart : public plat::Component {
protected:
    void start() override {
        if (auto* s = getComponent<plat::ui::ScrollRect>()) s->setHorizontalNormalizedPosition(1.f);
    }
};
