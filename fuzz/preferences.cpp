// The stored preferences file, "prefs.json" (plat::parsePreferences): whatever it reads, the store's
// writer writes back in a form that reads back whole, every value of the same type and value.
#include "platform/storage/Preferences.h"
#include "fuzz/FuzzSupport.h"

#include <bit>
#include <cstdint>
#include <string_view>

namespace {

bool sameValue(const plat::PreferenceValue& a, const plat::PreferenceValue& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) {
        const float fb = std::get<float>(b);
        // NaN payloads are not kept: the text says "nan".
        return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(fb) ||
               (std::isnan(*fa) && std::isnan(fb) && std::signbit(*fa) == std::signbit(fb));
    }
    return a == b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const plat::ParsedPreferences parsed =
        plat::parsePreferences({reinterpret_cast<const char*>(data), size});
    if (!parsed.isObject) {
        FUZZ_CHECK(parsed.values.empty() && parsed.skipped == 0);
        return 0;
    }
    const plat::ParsedPreferences back = plat::parsePreferences(plat::encodePreferences(parsed.values));
    FUZZ_CHECK(back.isObject && back.skipped == 0);
    FUZZ_CHECK(back.values.size() == parsed.values.size());
    for (const auto& [key, value] : parsed.values) {
        auto it = back.values.find(key);
        FUZZ_CHECK(it != back.values.end());
        FUZZ_CHECK(sameValue(value, it->second));
    }
    return 0;
}
