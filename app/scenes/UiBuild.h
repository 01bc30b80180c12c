#pragma once
// Small builders of UI elements for the scene builders of the menus, the settings and the launch
// scenes. Main thread only.
#include "platform/math/MathTypes.h"

#include <functional>
#include <string>

namespace plat {
class SceneObject;
class RectTransform;
class Canvas;
namespace ui {
class Button;
class Image;
class Text;
} // namespace ui
} // namespace plat

namespace vallora::uib {

// A root object with an overlay canvas drawn in `sortingOrder`.
plat::Canvas* overlayCanvas(plat::SceneObject& root, int sortingOrder);
// A plain rectangle anchored at `anchor` (also its pivot), `size` pixels, at `offset`.
plat::RectTransform* rect(const std::string& name, plat::SceneObject* parent, plat::Vector2 anchor,
                          plat::Vector2 size, plat::Vector2 offset = {0, 0});
// Stretches over the parent.
plat::RectTransform* fill(const std::string& name, plat::SceneObject* parent);
plat::ui::Image* panel(const std::string& name, plat::SceneObject* parent, plat::Vector2 anchor,
                       plat::Vector2 size, plat::Vector2 offset, plat::Color color);
plat::ui::Text* text(const std::string& name, plat::SceneObject* parent, plat::Vector2 anchor,
                     plat::Vector2 size, plat::Vector2 offset, const std::string& content,
                     float fontSize = 16);
// A coloured button with a caption (its child "Text").
plat::ui::Button* button(const std::string& name, plat::SceneObject* parent, plat::Vector2 anchor,
                         plat::Vector2 size, plat::Vector2 offset, const std::string& caption,
                         std::function<void()> action = {});

} // namespace vallora::uib
