/*
 * Gives UI tests a common base: a scene harness with a fixed screen size, so that expected places
 * can be written as plain numbers. A test builds a canvas, hangs elements below the rectangle it
 * gets back, sends pointer events through the event system of the harness world, then compares hit
 * names or screen rectangles.
 */
#pragma once
// A world with an 800 x 600 screen and small builders of UI trees.
#include "platform/core/Core.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/SceneHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace vtest {

struct UiTest : ::testing::Test {
    SceneHarness h;

    // The constructor runs before SetUp(), so a derived fixture can already build a canvas there
    // against this screen size.
    UiTest() {
        h.world().screen().width = 800;
        h.world().screen().height = 600;
    }

    plat::RectTransform* canvas(const std::string& name, int sortingOrder = 0, float scale = 1.f,
                                plat::RenderMode mode = plat::RenderMode::ScreenSpaceOverlay) {
        plat::SceneObject* o = plat::SceneObject::create(name);
        o->setLayer(plat::layers::UI);
        auto* c = o->addComponent<plat::Canvas>();
        c->setRenderMode(mode);
        c->setSortingOrder(sortingOrder);
        c->setScaleFactor(scale);
        // No RectTransform is added here: it has to come with the Canvas, so the canvas must be
        // added first.
        return o->getComponent<plat::RectTransform>();
    }

    // An element with an image, its lower-left corner at (x, y) of the parent's lower-left corner.
    plat::RectTransform* panel(plat::RectTransform* parent, const std::string& name, float x, float y,
                               float w, float hgt) {
        plat::RectTransform* rt = plat::createUiObject(name, parent);
        // With both anchors in one point the size delta is the whole size, and with a zero pivot
        // the anchored position is the lower-left corner.
        rt->setAnchors({0, 0}, {0, 0});
        rt->setPivot({0, 0});
        rt->setAnchoredPosition({x, y});
        rt->setSizeDelta({w, hgt});
        rt->sceneObject().addComponent<plat::ui::Image>();
        return rt;
    }

    plat::EventSystem& events() { return plat::EventSystem::current(h.world()); }

    std::vector<std::string> hitNames(plat::Vector2 p) {
        std::vector<std::string> out;
        for (auto& r : events().raycastAll(p))
            out.push_back(r.gameObject()->name());
        return out;
    }
};

// The bounding rectangle of an element on the screen.
inline plat::ui::Rect screenRect(const plat::RectTransform* rt) {
    auto q = rt->screenCorners();
    // An element without screen corners gives a default rectangle; the empty optional is not read.
    if (!q) return {};
    // Starting from a corner and not from zero keeps a rectangle away from the origin from being
    // stretched to it.
    plat::Vector2 mn = (*q)[0], mx = (*q)[0];
    for (auto& p : *q) {
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    return plat::ui::Rect::fromMinMax(mn, mx);
}

} // namespace vtest

// A macro, so that a failure is reported at the caller's line; `actual` is evaluated once, and all
// four numbers are checked even after one fails.
#define EXPECT_RECT_NEAR(actual, ex, ey, ew, eh)                                                             \
    do {                                                                                                     \
        plat::ui::Rect r_ = (actual);                                                                        \
        EXPECT_NEAR(r_.x, (ex), 1e-3f);                                                                      \
        EXPECT_NEAR(r_.y, (ey), 1e-3f);                                                                      \
        EXPECT_NEAR(r_.width, (ew), 1e-3f);                                                                  \
        EXPECT_NEAR(r_.height, (eh), 1e-3f);                                                                 \
    } while (0)
