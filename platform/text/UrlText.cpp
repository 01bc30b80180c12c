/*
 * Bad escapes pass through as plain text. The query lookup splits at '&' and '=' before it
 * decodes, so an escaped separator such as %26 stays part of its name or value.
 */
#include "platform/text/UrlText.h"

namespace plat {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::string percentDecode(std::string_view s, bool plusIsSpace) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (plusIsSpace && s[i] == '+') {
            out += ' ';
            continue;
        }
        // Both digits must lie inside the text: in "%4" index 0 + 2 is not below 2, so the '%' is
        // copied as it is, while "%41" gives 4 * 16 + 1 = 65, an 'A'.
        if (s[i] == '%' && i + 2 < s.size()) {
            const int hi = hexValue(s[i + 1]), lo = hexValue(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

std::optional<std::string> queryParameter(std::string_view query, std::string_view name, bool plusIsSpace) {
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const std::size_t eq = pair.find('=');
        // Without a '=' eq is npos, and substr(0, npos) takes the whole pair as the name.
        if (percentDecode(pair.substr(0, eq), plusIsSpace) == name)
            return eq == std::string_view::npos ? std::string()
                                                : percentDecode(pair.substr(eq + 1), plusIsSpace);
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return std::nullopt;
}

} // namespace plat
