// Host settings from outside: the "settings.json" file (plat::HostSettings::applyText) and, for the
// same bytes, a host value as an environment variable gives it (plat::HostAddress::parse). Every host
// that is set reads back from its own text unchanged.
#include "fuzz/FuzzSupport.h"
#include "platform/core/Redact.h"
#include "platform/net/HostSettings.h"

#include <string_view>

namespace {

void checkHost(const plat::HostAddress& h) {
    if (h.empty()) return;
    FUZZ_CHECK(h.scheme == "https" || h.scheme == "http");
    auto back = plat::HostAddress::parse(h.baseUrl(), "https");
    FUZZ_CHECK(back.has_value() && *back == h);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vfuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto h = plat::HostAddress::parse(text, "http")) checkHost(*h);

    plat::HostSettings settings;
    (void)settings.applyText(text, "settings.json");
    for (std::size_t r = 0; r < static_cast<std::size_t>(plat::HostRole::Count); ++r)
        checkHost(settings.host(static_cast<plat::HostRole>(r)));
    // Secret values of the file are registered for the log's redaction, process-wide.
    plat::clearRedactedValues();
    return 0;
}
