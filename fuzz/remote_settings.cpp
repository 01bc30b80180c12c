// The remote-settings document (plat::parseRemoteDocument) and the typed reads over what it gives:
// the caps hold, and every read of every key answers without throwing.
#include "fuzz/FuzzSupport.h"
#include "platform/services/RemoteConfig.h"

#include <string>
#include <string_view>

namespace {

// Answers with the fuzzer's bytes at once.
class BytesConfig final : public plat::RemoteConfig {
public:
    std::string text;

protected:
    void fetchDocument(std::chrono::milliseconds, DocumentDone done) override { done(text); }
    std::string sourceName() const override { return "fuzz"; }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vfuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto values = plat::parseRemoteDocument(text, "fuzz");
    if (!values) return 0;
    FUZZ_CHECK(text.size() <= plat::kMaxRemoteDocumentBytes);
    FUZZ_CHECK(values->size() <= plat::kMaxRemoteKeys);
    for (const auto& [key, value] : *values) {
        FUZZ_CHECK(!key.empty() && key.size() <= plat::kMaxRemoteKeyBytes);
        FUZZ_CHECK(value.is_primitive() && !value.is_null());
    }

    auto config = std::make_shared<BytesConfig>();
    config->text = std::string(text);
    config->setDefaults({{"n", 20}, {"b", false}, {"d", 0.5}, {"s", "x"}});
    config->fetch({});
    config->activate();
    for (const auto& [key, value] : config->activeValues()) {
        (void)config->getBool(key);
        (void)config->getLong(key);
        const double d = config->getDouble(key);
        (void)d;
        if (value.is_string()) FUZZ_CHECK(config->getString(key) == value.get<std::string>());
    }
    return 0;
}
