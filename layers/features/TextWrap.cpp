/*
 * Builds the wrapped text in two passes: the nested loops cut the input into lines at line feeds
 * and words at spaces and collect finished lines, which are then joined with line feeds.
 */
#include "layers/features/TextWrap.h"

#include <vector>

namespace features {

std::string wrapText(std::string_view text, int maxCharacterWidth) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t lf = text.find('\n', start);
        const std::string_view line =
            text.substr(start, lf == std::string_view::npos ? text.npos : lf - start);
        std::string current;
        std::size_t wordStart = 0;
        for (;;) {
            const std::size_t sp = line.find(' ', wordStart);
            const std::string_view word =
                line.substr(wordStart, sp == std::string_view::npos ? line.npos : sp - wordStart);
            // Sizes count bytes, and the 1 stands for the joining space: at width 10, "hello" and
            // "you" (5+3+1=9) share a line, "hello" and "world" (11) do not. The signed cast keeps
            // a negative width from comparing as a huge unsigned number.
            if (static_cast<long long>(current.size() + word.size() + 1) > maxCharacterWidth) {
                out.push_back(std::move(current));
                current.clear();
            }
            if (!current.empty()) current += ' ';
            current += word;
            if (sp == std::string_view::npos) break;
            wordStart = sp + 1;
        }
        // A blank input line leaves current empty and is dropped here.
        if (!current.empty()) out.push_back(std::move(current));
        if (lf == std::string_view::npos) break;
        start = lf + 1;
    }
    std::string joined;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (i) joined += '\n';
        joined += out[i];
    }
    return joined;
}

} // namespace features
