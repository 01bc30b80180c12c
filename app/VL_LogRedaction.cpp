#include "app/VL_LogRedaction.h"

#include <algorithm>
#include <cctype>

namespace {

bool endsWithNoCase(std::string_view s, std::string_view suffix) {
    if (s.size() < suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), s.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char want, char c) { return std::tolower(static_cast<unsigned char>(c)) == want; });
}

bool secretName(std::string_view name) {
    for (std::string_view s : {"token", "key", "password", "passwd", "secret"})
        if (endsWithNoCase(name, s)) return true;
    return name.size() == 3 && endsWithNoCase(name, "pwd");
}

bool nameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
}

bool valueEnd(char c) {
    return c == '&' || c == ' ' || c == '#' || c == '"' || c == '\'' || c == '\n' || c == ';';
}

} // namespace

std::string redactLogText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // "scheme://user:password@host"
        if (text.compare(i, 3, "://") == 0) {
            out.append("://");
            i += 3;
            const std::size_t stop = text.find_first_of("/?# ", i);
            const std::string_view authority =
                text.substr(i, stop == std::string_view::npos ? stop : stop - i);
            const std::size_t at = authority.rfind('@');
            const std::size_t colon = authority.find(':');
            if (at != std::string_view::npos && colon != std::string_view::npos && colon < at) {
                out.append(authority.substr(0, colon + 1)).append("***");
                i += at;
            }
            continue;
        }
        if (text[i] == '=') {
            std::size_t start = out.size();
            while (start > 0 && nameChar(out[start - 1]))
                --start;
            out += '=';
            ++i;
            if (secretName(std::string_view(out).substr(start, out.size() - 1 - start))) {
                std::size_t end = i;
                while (end < text.size() && !valueEnd(text[end]))
                    ++end;
                if (end > i) out.append("***");
                i = end;
            }
            continue;
        }
        out += text[i++];
    }
    return out;
}
