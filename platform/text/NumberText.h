#pragma once
// Numbers to text and back, the same on every machine: a decimal point, no grouping, and never the
// C locale (std::to_chars / std::from_chars underneath). Every number the program writes into JSON,
// URLs, files or labels goes through here, so a device set to a decimal-comma language changes
// nothing. Parsers return an empty optional on bad text; they never throw.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// The default text of a single-precision number: general format with at most 7 significant digits,
// trailing zeros dropped, exponent form "1E+07" / "1.5E-05" when the decimal exponent is below -4
// or at least 7. Non-finite values read "NaN", "Infinity" and "-Infinity"; -0 reads "0".
std::string floatText(float v);

// The shortest text that reads back to the same double, in the same general layout (exponent form
// when the exponent is below -4 or at least 15, e.g. "1E+15", "1E-05").
std::string doubleText(double v);

// A double in general format with at most 15 significant digits (exponent form when the exponent
// is below -4 or at least 15).
std::string doubleText15(double v);

std::string intText(std::int64_t v);

// Fixed-point text with exactly `decimals` digits after the point, rounded: fixedText(3.14159, 2) is
// "3.14". A negative value that rounds to zero reads without its sign.
std::string fixedText(double v, int decimals);

// Parsing accepts surrounding white space (space, tab, CR, LF, VT, FF), one leading "+" or "-",
// digits with an optional "." fraction and an optional exponent ("1e5", "2.5E-03", ".5", "5.").
// "NaN", "Infinity" and "-Infinity" (any letter case) read as the non-finite values. A value too
// large for the type reads as +-infinity and one too small as 0, as the engine's runtime does.
// No grouping separators, no hexadecimal.
std::optional<float> parseFloat(std::string_view text);
std::optional<double> parseDouble(std::string_view text);
// Integers: white space, one sign, decimal digits; out of range is an error.
std::optional<std::int32_t> parseInt32(std::string_view text);
std::optional<std::int64_t> parseInt64(std::string_view text);

// The white space the parsers skip, removed from both ends.
std::string_view trimSpace(std::string_view text);

// Makes the process's C and C++ locales the classic "C" locale, so that even a library that formats
// through the locale writes decimal points. Our own code never depends on it (see above).
void useCultureFreeProcessLocale();

} // namespace plat
