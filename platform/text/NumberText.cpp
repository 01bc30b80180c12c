/*
 * Turns numbers into text and back through std::to_chars and std::from_chars. On the way out,
 * general rounds a value to scientific text and takes it apart, and layOut puts the digits back
 * together in plain or exponent form; fixedText and intText use the to_chars result almost
 * directly. On the way in, parseReal and parseInteger trim, take the sign themselves and check the
 * grammar before from_chars runs, so its laxer rules never decide what is accepted. Only
 * useCultureFreeProcessLocale touches process-wide state.
 */
#include "platform/text/NumberText.h"

#include "platform/text/AsciiText.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <system_error>

namespace plat {

namespace {

// The range from tab to CR also takes in LF, VT and FF.
bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Lays out significant digits `digits` (no leading zeros, no trailing zeros, at least one digit)
// with decimal exponent `exp` (value = d.ddd x 10^exp) in the general format.
std::string layOut(bool negative, std::string_view digits, int exp, int sciAtOrAbove) {
    std::string out;
    if (negative) out += '-';
    // Digits "15" with exponent -5 give "1.5E-05"; the exponent is padded to at least two digits.
    if (exp < -4 || exp >= sciAtOrAbove) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out.append(digits.substr(1));
        }
        out += 'E';
        out += exp < 0 ? '-' : '+';
        int a = exp < 0 ? -exp : exp;
        if (a < 10) out += '0';
        out += std::to_string(a);
    } else if (exp >= 0) {
        // Digits "12" with exponent 3 need four integer places, so two zeros are appended: "1200".
        // Digits "1234" with exponent 1 split after two: "12.34".
        const auto intDigits = static_cast<std::size_t>(exp) + 1;
        if (digits.size() <= intDigits) {
            out.append(digits);
            out.append(intDigits - digits.size(), '0');
        } else {
            out.append(digits.substr(0, intDigits));
            out += '.';
            out.append(digits.substr(intDigits));
        }
    } else {
        out += "0.";
        // Digits "5" with exponent -3 get two zeros after the point: "0.005".
        out.append(static_cast<std::size_t>(-exp - 1), '0');
        out.append(digits);
    }
    return out;
}

// Splits the scientific text "-d.ddde+XX" of to_chars into sign, trimmed digits and exponent.
template <typename T>
std::string general(T v, int precision, int sciAtOrAbove) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
    // Negative zero compares equal to 0, so it loses its sign here.
    if (v == 0) return "0";
    char buf[64];
    // The precision counts digits after the point, hence the minus one; 0 selects the shortest
    // text that reads back to the same value. Rounding happens before the exponent is read, so a
    // carry is already in it: 999999999999999.9 at 15 digits becomes 1.00000000000000e+15 and is
    // laid out as "1E+15".
    std::to_chars_result r =
        precision > 0 ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, precision - 1)
                      : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
    bool negative = false;
    if (!s.empty() && s[0] == '-') {
        negative = true;
        s.remove_prefix(1);
    }
    const std::size_t e = s.find('e');
    std::string digits;
    for (char c : s.substr(0, e))
        if (c != '.') digits += c;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    int exp = 0;
    std::string_view es = s.substr(e + 1);
    // from_chars accepts a minus sign but not a plus, and would leave exp at 0.
    if (!es.empty() && es[0] == '+') es.remove_prefix(1);
    std::from_chars(es.data(), es.data() + es.size(), exp);
    return layOut(negative, digits, exp, sciAtOrAbove);
}

// The decimal exponent of a validated digit string (value ~ 10^result), for telling overflow from
// underflow when from_chars reports a value out of range.
long long roughExponent(std::string_view body) {
    long long exp = 0;
    std::size_t i = 0;
    long long intDigits = 0;
    bool seenNonZero = false;
    long long leadingFractionZeros = 0;
    for (; i < body.size() && isDigit(body[i]); ++i)
        if (seenNonZero || body[i] != '0') {
            seenNonZero = true;
            ++intDigits;
        }
    if (i < body.size() && body[i] == '.') {
        for (++i; i < body.size() && isDigit(body[i]); ++i) {
            if (!seenNonZero && body[i] == '0')
                ++leadingFractionZeros;
            else
                seenNonZero = true;
        }
    }
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        bool neg = false;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) neg = body[i++] == '-';
        // The cap keeps a very long exponent from overflowing, while the loop still consumes its
        // remaining digits.
        for (; i < body.size() && isDigit(body[i]); ++i)
            if (exp < 1'000'000'000) exp = exp * 10 + (body[i] - '0');
        if (neg) exp = -exp;
    }
    // "123e400" gives 400 + 3 - 1 = 402; "0.001e5" gives 5 - 2 - 1 = 2, as the value is 100.
    return intDigits > 0 ? exp + intDigits - 1 : exp - leadingFractionZeros - 1;
}

template <typename T>
std::optional<T> parseReal(std::string_view text) {
    std::string_view s = trimSpace(text);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    // The sign is already removed, so "-nan" is accepted too and reads as plain NaN.
    if (plat::equalsIgnoreCase(s, "nan")) return std::numeric_limits<T>::quiet_NaN();
    if (plat::equalsIgnoreCase(s, "infinity"))
        return negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();

    // digits [. digits] [e [sign] digits], at least one mantissa digit.
    std::size_t i = 0, mantissaDigits = 0;
    while (i < s.size() && isDigit(s[i]))
        ++i, ++mantissaDigits;
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && isDigit(s[i]); ++i)
            ++mantissaDigits;
    // This also turns away a second sign, as in "+-5", and words such as "inf" that from_chars
    // itself would take.
    if (mantissaDigits == 0) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < s.size() && isDigit(s[i]))
            ++i, ++expDigits;
        // from_chars would read "1e" as 1 and stop before the letter; here it is an error.
        if (expDigits == 0) return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;

    T v{};
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // from_chars leaves v unchanged when out of range, so the size of the exponent picks infinity
    // or zero. The sign is applied afterwards, so "-1e400" gives -infinity.
    if (ec == std::errc::result_out_of_range)
        v = roughExponent(s) > 0 ? std::numeric_limits<T>::infinity() : T(0);
    else if (ec != std::errc() || ptr != s.data() + s.size())
        return std::nullopt;
    return negative ? -v : v;
}

template <typename T>
std::optional<T> parseInteger(std::string_view text) {
    std::string_view s = trimSpace(text);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    for (char c : s)
        if (!isDigit(c)) return std::nullopt;
    // Read the magnitude as unsigned so that the most negative value parses too.
    using U = std::make_unsigned_t<T>;
    U magnitude{};
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude);
    if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
    // For 32 bits the limit is 2147483647, or 2147483648 after a minus sign.
    const U limit = negative ? U(std::numeric_limits<T>::max()) + 1 : U(std::numeric_limits<T>::max());
    if (magnitude > limit) return std::nullopt;
    // The lowest value is returned directly because its magnitude does not fit in T and could not
    // be negated there.
    if (negative) return magnitude == limit ? std::numeric_limits<T>::min() : -static_cast<T>(magnitude);
    return static_cast<T>(magnitude);
}

} // namespace

std::string floatText(float v) {
    // Seven digits need not read back to the same float: 16777216 becomes "1.677722E+07".
    return general(v, 7, 7);
}

std::string doubleText(double v) {
    return general(v, 0, 15);
}

std::string doubleText15(double v) {
    // Unlike doubleText, this hides the last binary digits: 0.1 + 0.2 reads "0.3" here and
    // "0.30000000000000004" there.
    return general(v, 15, 15);
}

std::string intText(std::int64_t v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string fixedText(double v, int decimals) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
    if (decimals < 0) decimals = 0;
    // With 99 decimals the longest value takes 410 characters (sign, 309 integer digits, point,
    // decimals), which fits the buffer below.
    if (decimals > 99) decimals = 99;
    char buf[512];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return doubleText(v);
    std::string out(buf, r.ptr);
    // A negative value that rounds to zero reads "0.00", not "-0.00".
    if (!out.empty() && out[0] == '-' && out.find_first_not_of("-0.") == std::string::npos) out.erase(0, 1);
    return out;
}

std::optional<float> parseFloat(std::string_view text) {
    return parseReal<float>(text);
}
std::optional<double> parseDouble(std::string_view text) {
    return parseReal<double>(text);
}
std::optional<std::int32_t> parseInt32(std::string_view text) {
    return parseInteger<std::int32_t>(text);
}
std::optional<std::int64_t> parseInt64(std::string_view text) {
    return parseInteger<std::int64_t>(text);
}

// The result is a view into the caller's text, valid only as long as that text; all-space input
// gives an empty view.
std::string_view trimSpace(std::string_view text) {
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

void useCultureFreeProcessLocale() {
    // Streams that already exist keep the locale they were given; only those created later pick
    // this one up.
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
}

} // namespace plat
