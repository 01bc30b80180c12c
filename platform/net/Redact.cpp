#include "platform/net/Redact.h"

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

// scheme://user:password@host
std::string maskUserInfo(std::string s) {
    for (std::size_t p = s.find("://"); p != std::string::npos; p = s.find("://", p + 3)) {
        std::size_t authStart = p + 3;
        std::size_t authEnd = authStart;
        while (authEnd < s.size() && s[authEnd] != '/' && s[authEnd] != '?' && s[authEnd] != '#' &&
               !endsValue(s[authEnd]))
            ++authEnd;
        std::size_t at = s.rfind('@', authEnd == 0 ? 0 : authEnd - 1);
        if (at == std::string::npos || at < authStart || at >= authEnd) continue;
        std::size_t colon = s.find(':', authStart);
        if (colon == std::string::npos || colon > at || colon + 1 == at) continue;
        s.replace(colon + 1, at - colon - 1, kMask);
    }
    return s;
}

} // namespace

std::string redactSecrets(std::string_view text) {
    std::string s = maskUserInfo(maskPairs(text));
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

void logRedacted(LogLevel level, std::string_view text) {
    logLine(level, redactSecrets(text));
}

} // namespace plat
