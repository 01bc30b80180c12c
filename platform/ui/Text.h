#pragma once
// A UI text label. The text is shown as it stands (UTF-8; "\n" breaks lines; no markup and no
// format directives), wrapped at the rectangle's width when wrapping is on.
#include "platform/ui/Graphic.h"

#include <string>

namespace plat::ui {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// Horizontal (0 left, 0.5 centre, 1 right) and vertical (0 bottom, 0.5 middle, 1 top) fractions.
Vector2 anchorFractions(TextAnchor a);

class Text final : public Graphic {
public:
    Text() : Graphic(Color{0.196f, 0.196f, 0.196f, 1}) {}
    explicit Text(std::string text) : Text() { text_ = std::move(text); }

    const std::string& text() const { return text_; }
    void setText(std::string t) { text_ = std::move(t); }
    // Font size in canvas units.
    float fontSize() const { return fontSize_; }
    void setFontSize(float s) { fontSize_ = s > 0 ? s : 1.f; }
    TextAnchor alignment() const { return alignment_; }
    void setAlignment(TextAnchor a) { alignment_ = a; }
    bool wrap() const { return wrap_; }
    void setWrap(bool on) { wrap_ = on; }

private:
    std::string text_;
    float fontSize_ = 14.f;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool wrap_ = true;
};

} // namespace plat::ui
