#pragma once
// Building blocks of the account screens (login, profile, the in-app browser's toolbar): a centred
// column of rows under a panel, each row a caption, a text field, a check box or a button.
#include "platform/math/MathTypes.h"

#include <functional>
#include <string>

namespace plat {
class SceneObject;
namespace ui {
class Image;
class InputField;
class Text;
class Toggle;
} // namespace ui
} // namespace plat

namespace vallora::accountui {

// A dark panel centred in its parent, `width` wide; rows are stacked from its top.
struct Column {
    plat::SceneObject* panel = nullptr;
    float width = 0;
    float next = 16; // top of the next row, from the panel's top
};

Column column(plat::SceneObject* parent, const char* name, float width, float height);
plat::ui::Text* caption(Column& c, const char* name, const std::string& text, float fontSize = 16);
plat::ui::InputField* input(Column& c, const char* name, const std::string& placeholder);
plat::ui::Toggle* checkBox(Column& c, const char* name, const std::string& text);
plat::ui::Text* button(Column& c, const char* name, const std::string& text, std::function<void()> action);
// A square image in the column, `size` pixels wide.
plat::ui::Image* picture(Column& c, const char* name, float size);

} // namespace vallora::accountui
