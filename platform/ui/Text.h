#pragma once
// A UI text label. The text is shown as it stands (UTF-8; "\n" breaks lines; no markup and no
// format directives), wrapped at the rectangle's width when wrapping is on. Bold and an outline (the
// text material's "OUTLINE_ON" switch, with a width in fractions of the font size) are drawing
// options. preferredSize measures the text with the UI renderer's font when one exists, else with
// an average glyph advance of 0.6 font sizes.
#include "platform/ui/Graphic.h"

#include <functional>
#include <string>
#include <string_view>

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
    bool bold() const { return bold_; }
    void setBold(bool on) { bold_ = on; }

    // The outline switch of the text material ("OUTLINE_ON"): width as a fraction of the font size.
    bool outlineOn() const { return outlineOn_; }
    float outlineWidth() const { return outlineWidth_; }
    Color outlineColor() const { return outlineColor_; }
    void setOutline(bool on, float width, Color color) {
        outlineOn_ = on;
        outlineWidth_ = width < 0 ? 0 : width;
        outlineColor_ = color;
    }

    // Width of the longest line and height of all lines ("\n" separated), unwrapped, in canvas units.
    Vector2 preferredSize() const;

    // How texts are measured: (text, font size) -> size. Set by the UI renderer while it lives.
    using Measurer = std::function<Vector2(std::string_view text, float fontSize)>;
    static void setMeasurer(Measurer m);

private:
    std::string text_;
    float fontSize_ = 14.f;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool wrap_ = true;
    bool bold_ = false;
    bool outlineOn_ = false;
    float outlineWidth_ = 0;
    Color outlineColor_{0, 0, 0, 1};
};

} // namespace plat::ui
