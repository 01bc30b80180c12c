#pragma once
// The word wrapping of marker labels and text labels: lines split at line feeds, words at spaces,
// a line closed before a word would make it longer than maxCharacterWidth (even an empty line, so a
// first word longer than the width gives an empty line before it). Pure; any thread.
#include <string>
#include <string_view>

namespace features {

std::string wrapText(std::string_view text, int maxCharacterWidth);

} // namespace features
