/*
 * Decodes UTF-8 into UTF-16 code units, folds the units into a 32-bit number and prints that
 * number as a decimal name. A name request runs through all three stages in that order, and no
 * state is kept between calls. Malformed input never fails: it is replaced during decoding, so
 * every byte sequence gets a hash.
 */
#include "app/VL_StringHash.h"

#include <fmt/format.h>

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

} // namespace

// Reserving one unit per byte is enough: sequences of one to three bytes give one unit, four bytes
// give two, and a replacement consumes at least one byte.
std::u16string VL_StringHash::toUtf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        int need = 0;
        char32_t cp = 0;
        // Allowed range of the second byte, which rules out overlong forms, surrogates and values
        // above U+10FFFF.
        unsigned char lo = 0x80, hi = 0xBF;
        // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
        if (c >= 0xC2 && c <= 0xDF) {
            need = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            need = 2;
            cp = c & 0x0F;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            need = 3;
            cp = c & 0x07;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < need; ++k, ++j) {
            if (j >= s.size()) {
                ok = false;
                break;
            }
            const unsigned char b = static_cast<unsigned char>(s[j]);
            const bool inRange = k == 0 ? (b >= lo && b <= hi) : isContinuation(b);
            if (!inRange) {
                ok = false;
                break;
            }
            // Each byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (b & 0x3F);
        }
        if (!ok) {
            // The valid prefix read so far is one ill-formed sequence.
            out.push_back(kReplacement);
            // j stands on the byte that broke the sequence, so that byte is read again as a
            // possible start.
            i = j;
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            // U+1F600 leaves 0xF600, which splits into D83D and DE00.
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i = j;
    }
    return out;
}

// Units at even positions feed h1 and those at odd positions h2; unsigned arithmetic makes the
// overflow wrap.
std::int32_t VL_StringHash::hash(std::u16string_view units) {
    std::uint32_t h1 = 5381, h2 = 5381;
    std::size_t i = 0;
    for (;;) {
        if (i >= units.size() || units[i] == 0) break;
        h1 = (h1 * 33u) ^ units[i++];
        if (i >= units.size() || units[i] == 0) break;
        h2 = (h2 * 33u) ^ units[i++];
    }
    return static_cast<std::int32_t>(h1 + h2 * 1566083941u);
}

std::string VL_StringHash::fileName(std::string_view utf8) {
    return fmt::format("{}", hash(utf8));
}
