/*
 * Measures label text through an installed measurer or a built-in estimate, and converts
 * alignments to fractions.
 */
#include "platform/ui/Text.h"

#include <algorithm>

namespace plat::ui {
namespace {
Text::Measurer& measurer() {
    static Text::Measurer m;
    return m;
}

// Code points of a UTF-8 range (continuation bytes not counted).
std::size_t codePoints(std::string_view s) {
    // Counts the bytes that start a character, so a two-byte letter adds one.
    std::size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) ++n;
    return n;
}
} // namespace

void Text::setMeasurer(Measurer m) {
    measurer() = std::move(m);
}

Vector2 Text::preferredSize() const {
    if (measurer()) return measurer()(text_, fontSize_);
    float width = 0;
    std::size_t lines = 1, start = 0;
    const std::string_view s = text_;
    // "ab\ncde" at size 10 gives 18 by 20; empty text still has one line's height.
    for (;;) {
        const std::size_t end = s.find('\n', start);
        const std::string_view line = s.substr(start, end == std::string_view::npos ? s.npos : end - start);
        width = std::max(width, 0.6f * fontSize_ * static_cast<float>(codePoints(line)));
        if (end == std::string_view::npos) break;
        ++lines;
        start = end + 1;
    }
    return {width, fontSize_ * static_cast<float>(lines)};
}

Vector2 anchorFractions(TextAnchor a) {
    int i = static_cast<int>(a);
    // Relies on the enum's row-by-row order: MiddleRight is 5, giving column 2 and row 1, so (1,
    // 0.5).
    return {0.5f * static_cast<float>(i % 3), 1.f - 0.5f * static_cast<float>(i / 3)};
}

} // namespace plat::ui
