#pragma once
// The 32-bit hash that names stored files after their key (save-store keys, cached URLs). It runs
// over the key's UTF-16 code units, so the same key gives the same file name in every run and on
// every device, and files written by earlier versions stay valid.
#include <cstdint>
#include <string>
#include <string_view>

class VL_StringHash {
public:
    // UTF-8 text to UTF-16 code units (characters above U+FFFF become surrogate pairs; malformed
    // bytes become U+FFFD, one per maximal ill-formed sequence).
    static std::u16string toUtf16(std::string_view utf8);

    // The hash of the code units; a unit of value 0 ends the input like the end of the text.
    static std::int32_t hash(std::u16string_view units);
    static std::int32_t hash(std::string_view utf8) { return hash(toUtf16(utf8)); }

    // The hash as a file name: signed decimal, "-" for negative values, no leading zeros.
    static std::string fileName(std::string_view utf8);
};
