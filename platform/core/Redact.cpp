#include "platform/core/Redact.h"

#include "platform/text/AsciiText.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

namespace plat {
namespace {

constexpr std::string_view kMask = "***";

std::mutex& valuesMutex() {
    static std::mutex m;
    return m;
}

// Longest first, so a value that contains another one is hidden whole.
std::vector<std::string>& values() {
    static std::vector<std::string> v;
    return v;
}

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

// Characters that end a value in a URL or a log line.
bool endsValue(char c) {
    switch (c) {
    case '&':
    case '#':
    case ' ':
    case '\t':
    case '\r':
    case '\n':
    case '"':
    case '\'':
    case '<':
    case '>':
    case ';':
    case ',':
    case ')':
    case ']':
    case '}':
    case '`':
        return true;
    default:
        return false;
    }
}

bool isSecretName(std::string_view name) {
    static constexpr std::array<std::string_view, 5> suffixes = {"token", "key", "password", "passwd",
                                                                 "secret"};
    for (auto s : suffixes)
        if (plat::endsWithIgnoreCase(name, s)) return true;
    return name.size() == 3 && plat::endsWithIgnoreCase(name, "pwd");
}

// name=value pairs.
std::string maskPairs(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    for (std::size_t eq = text.find('='); eq != std::string_view::npos; eq = text.find('=', eq + 1)) {
        std::size_t start = eq;
        while (start > 0 && isNameChar(text[start - 1]))
            --start;
        if (start == eq || !isSecretName(text.substr(start, eq - start))) continue;
        std::size_t end = eq + 1;
        while (end < text.size() && !endsValue(text[end]))
            ++end;
        if (end == eq + 1) continue; // empty value: nothing to hide
        out.append(text.substr(copied, eq + 1 - copied));
        out.append(kMask);
        copied = end;
        eq = end - 1;
    }
    out.append(text.substr(copied));
    return out;
}

// Characters that end a URL-like value in a log line. Nothing inside a URL's user info does, so a
// password is found whole; a value that runs on too far only hides more.
bool endsUrlLikeValue(char c) {
    switch (c) {
    case ' ':
    case '\t':
    case '\r':
    case '\n':
    case '\v':
    case '\f':
    case '"':
    case '\'':
    case '<':
    case '>':
    case '`':
        return true;
    default:
        return false;
    }
}

// scheme://user:password@host: everything before the last "@" of the value is user info.
std::string maskUserInfo(std::string s) {
    for (std::size_t p = s.find("://"); p != std::string::npos; p = s.find("://", p + 3)) {
        const std::size_t start = p + 3;
        std::size_t end = start;
        while (end < s.size() && !endsUrlLikeValue(s[end]))
            ++end;
        const std::size_t at = s.rfind('@', end == start ? start : end - 1);
        if (at == std::string::npos || at <= start) continue;
        s.replace(start, at - start, kMask);
    }
    return s;
}

void appendHex(std::string& out, unsigned v) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out += kDigits[(v >> 4) & 0xf];
    out += kDigits[v & 0xf];
}

// The fitness renewal address carries its token in the path, with nothing after it that could be
// told apart from the token: the rest of the text goes.
std::string_view cutRenewalToken(std::string_view text) {
    static constexpr std::string_view kMarker = "refreshtoken=";
    for (std::size_t p = 0; p + kMarker.size() <= text.size(); ++p)
        if (plat::equalsIgnoreCase(text.substr(p, kMarker.size()), kMarker))
            return text.substr(0, p + kMarker.size());
    return text;
}

} // namespace

std::string redactSecrets(std::string_view text) {
    const std::string_view kept = cutRenewalToken(text);
    std::string s = maskUserInfo(maskPairs(kept));
    if (kept.size() < text.size()) s.append(kMask);
    std::lock_guard lock(valuesMutex());
    for (const auto& v : values())
        for (std::size_t p = s.find(v); p != std::string::npos; p = s.find(v, p + kMask.size()))
            s.replace(p, v.size(), kMask);
    return s;
}

void addRedactedValue(std::string_view value) {
    if (value.size() < 4) return;
    std::lock_guard lock(valuesMutex());
    auto& v = values();
    if (std::find(v.begin(), v.end(), value) != v.end()) return;
    v.emplace_back(value);
    std::stable_sort(v.begin(), v.end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
}

void clearRedactedValues() {
    std::lock_guard lock(valuesMutex());
    values().clear();
}

std::string escapeControlCharacters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == 0xc2 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9f) { // C1 control in UTF-8
                out += "\\u00";
                appendHex(out, next);
                ++i;
                continue;
            }
        }
        if (c >= 0x20 && c != 0x7f) {
            out += static_cast<char>(c);
            continue;
        }
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += "\\x";
            appendHex(out, c);
            break;
        }
    }
    return out;
}

std::string sanitizeLogLine(std::string_view text) {
    return escapeControlCharacters(redactSecrets(text));
}

} // namespace plat
