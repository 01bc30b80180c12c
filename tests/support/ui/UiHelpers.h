#pragma once
// Helpers for tests of UI trees.
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/math/MathTypes.h"
#include "tests/support/SceneHarness.h"

#include <string>
#include <string_view>
#include <vector>

namespace vtest::ui {

// The object at a path of names from a root object ("MapsCanvas/ToolBoxBtn"), active or not;
// null when there is none.
plat::SceneObject* find(plat::World& w, std::string_view path);

// The centre of an element's rectangle on the screen ((0, 0) when it does not reach the screen).
plat::Vector2 screenCenter(const plat::SceneObject* element);

// A click on the element itself, without a ray cast: pointer down and up go to the first handler
// up its parent chain, then the click to the first click handler. False when the element is
// inactive or nothing handles the click.
bool click(plat::SceneObject* element);

// A press and release at a screen point through the UI ray cast (what a finger would hit), at
// once; returns the object that got the click, or null.
plat::SceneObject* clickAt(plat::World& w, plat::Vector2 screenPoint);

// The same through the frame's input: the mouse (or finger 0, which marks the input as a touch
// screen) goes down at the point for one frame and up in the next.
void tapAt(SceneHarness& h, plat::Vector2 screenPoint, bool touch = false);

// Active, enabled root canvases back to front, by object name.
std::vector<std::string> visibleCanvases(plat::World& w);

// The tree below `root` as text, one object per line, indented by depth: name, widgets and the
// rectangle on the screen ("x,y wxh", origin bottom-left).
std::string dumpTree(const plat::SceneObject* root, bool includeInactive = true);

} // namespace vtest::ui
