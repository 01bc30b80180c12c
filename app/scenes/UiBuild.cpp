/*
 * Creates canvases, rectangles, images, texts and buttons in code and returns the new component,
 * so that callers can go on adjusting it. `rect` does the placing for most of them: `panel` and
 * `text` add one component to the object it makes, and `button` puts a `text` inside a `panel`.
 */
#include "app/scenes/UiBuild.h"

#include "platform/core/Layers.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vallora::uib {

plat::Canvas* overlayCanvas(plat::SceneObject& root, int sortingOrder) {
    root.setLayer(plat::layers::UI);
    auto* canvas = root.addComponent<plat::Canvas>();
    canvas->setRenderMode(plat::RenderMode::ScreenSpaceOverlay);
    canvas->setSortingOrder(sortingOrder);
    return canvas;
}

// One point serves as both anchors and the pivot, so `offset` runs between the same spot on parent
// and child: anchor {1, 1} with offset {-10, -10} leaves a 10 pixel margin at the top right
// corner.
plat::RectTransform* rect(const std::string& name, plat::SceneObject* parent, plat::Vector2 anchor,
                          plat::Vector2 size, plat::Vector2 offset) {
    plat::RectTransform* r = plat::createUiObject(name, parent);
    r->setAnchors(anchor, anchor);
    r->setPivot(anchor);
    r->setSize(size);
    r->setAnchoredPosition(offset);
    return r;
}

plat::RectTransform* fill(const std::string& name, plat::SceneObject* parent) {
    plat::RectTransform* r = plat::createUiObject(name, parent);
    r->setAnchors({0, 0}, {1, 1});
    r->setPivot({0.5f, 0.5f});
    // With the anchors on opposite corners the size delta is added to the parent's size, so zero
    // means exactly as large as the parent.
    r->setSizeDelta({0, 0});
    r->setAnchoredPosition({0, 0});
    return r;
}

plat::ui::Image* panel(const std::string& name, plat::SceneObject* parent, plat::Vector2 anchor,
                       plat::Vector2 size, plat::Vector2 offset, plat::Color color) {
    plat::RectTransform* r = rect(name, parent, anchor, size, offset);
    auto* image = r->sceneObject().addComponent<plat::ui::Image>();
    image->setColor(color);
    return image;
}

plat::ui::Text* text(const std::string& name, plat::SceneObject* parent, plat::Vector2 anchor,
                     plat::Vector2 size, plat::Vector2 offset, const std::string& content, float fontSize) {
    plat::RectTransform* r = rect(name, parent, anchor, size, offset);
    auto* t = r->sceneObject().addComponent<plat::ui::Text>();
    t->setText(content);
    t->setFontSize(fontSize);
    t->setColor({1, 1, 1, 1});
    t->setAlignment(plat::ui::TextAnchor::MiddleCenter);
    // Keeps the text from taking pointer hits meant for a button face beneath it.
    t->setRaycastTarget(false);
    return t;
}

plat::ui::Button* button(const std::string& name, plat::SceneObject* parent, plat::Vector2 anchor,
                         plat::Vector2 size, plat::Vector2 offset, const std::string& caption,
                         std::function<void()> action) {
    plat::ui::Image* face = panel(name, parent, anchor, size, offset, {0.16f, 0.36f, 0.72f, 0.95f});
    auto* b = face->sceneObject().addComponent<plat::ui::Button>();
    // Calling an empty std::function throws, so an empty action is not registered.
    if (action) b->onClick().addListener(std::move(action));
    plat::ui::Text* t = text("Text", &face->sceneObject(), {0.5f, 0.5f}, size, {0, 0}, caption, 15);
    t->setWrap(false);
    return b;
}

} // namespace vallora::uib
