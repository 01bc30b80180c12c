// Date-time text (plat::DateTime::parse and parseExact). The first byte picks the reader: bit 0 the
// zone style, bit 1 parseExact, whose pattern is the text up to the first line break. Local time is
// a zone with daylight saving time, so the conversions run too.
#include "fuzz/FuzzSupport.h"
#include "platform/text/DateTime.h"

#include <cstdlib>
#include <ctime>
#include <string_view>

using plat::DateParseStyle;
using plat::DateTime;
using plat::DateTimeKind;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    return 0;
}

namespace {

void checkParsed(const DateTime& d, DateParseStyle style) {
    FUZZ_CHECK(d.ticks() >= 0 && d.ticks() <= DateTime::kMaxTicks);
    if (style == DateParseStyle::AdjustToLocal) FUZZ_CHECK(d.kind() != DateTimeKind::Utc);
    // The round-trip text reads back to the same ticks and kind. Local times are left out: one that
    // the change of clocks repeats reads back as standard time, by definition.
    if (d.kind() != DateTimeKind::Local) {
        auto back = DateTime::parse(d.toIsoString(), DateParseStyle::RoundtripKind);
        FUZZ_CHECK(back.has_value());
        FUZZ_CHECK(back->ticks() == d.ticks() && back->kind() == d.kind());
    }
    // The en-US text keeps the whole seconds.
    auto us = DateTime::parse(d.toString());
    FUZZ_CHECK(us.has_value());
    FUZZ_CHECK(us->ticks() == d.ticks() - d.ticks() % plat::TimeSpan::kTicksPerSecond);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t mode = data[0];
    const DateParseStyle style = (mode & 1) ? DateParseStyle::RoundtripKind : DateParseStyle::AdjustToLocal;
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::optional<DateTime> d;
    if (mode & 2) {
        const std::size_t cut = text.find('\n');
        if (cut == std::string_view::npos) return 0;
        d = DateTime::parseExact(text.substr(cut + 1), text.substr(0, cut), style);
    } else {
        d = DateTime::parse(text, style);
    }
    if (d) checkParsed(*d, style);
    return 0;
}
