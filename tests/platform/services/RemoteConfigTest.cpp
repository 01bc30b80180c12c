// The remote-settings document reader, the typed reads and the activation step.
#include "platform/services/RemoteConfig.h"
#include "platform/services/Analytics.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A source that answers with a fixed text or failure, at once.
class FixedConfig final : public plat::RemoteConfig {
public:
    plat::Result<std::string> answer = std::string("{}");
    int fetches = 0;

protected:
    // Calls done before returning, so a test can check the outcome right after fetch(). The
    // timeout is ignored, and the counter shows whether a fetch reached the source at all.
    void fetchDocument(std::chrono::milliseconds, DocumentDone done) override {
        ++fetches;
        done(answer);
    }
    std::string sourceName() const override { return "fixed"; }
};

TEST(RemoteDocument, ReadsAFlatObjectAndRefusesEverythingElse) {
    auto ok = plat::parseRemoteDocument(R"({"a": 1, "b": "x", "c": [1, 2], "d": {"e": true}, "n": null})");
    ASSERT_TRUE(ok) << ok.error().message;
    EXPECT_EQ(ok->at("a"), 1);
    EXPECT_EQ(ok->at("b"), "x");
    EXPECT_EQ(ok->at("c"), "[1,2]") << "structured values are kept as their JSON text";
    EXPECT_EQ(ok->at("d"), R"({"e":true})");
    // A null value leaves its key out, so a default for that key can still apply.
    EXPECT_EQ(ok->count("n"), 0u);
    for (const char* bad : {"", "[1]", "\"text\"", "{\"a\":", "nul"})
        EXPECT_FALSE(plat::parseRemoteDocument(bad, "doc")) << bad;
    std::string many = "{";
    // The bound is inclusive, which makes one key more than the limit; a comma goes before each
    // key except the first.
    for (std::size_t i = 0; i <= plat::kMaxRemoteKeys; ++i)
        many += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":1";
    many += "}";
    EXPECT_FALSE(plat::parseRemoteDocument(many));
    EXPECT_FALSE(plat::parseRemoteDocument(std::string(plat::kMaxRemoteDocumentBytes + 1, ' ')));
    // An overlong key is milder than too many keys or too many bytes: that entry is dropped with a
    // warning and the document still counts as read.
    auto longKey =
        plat::parseRemoteDocument("{\"" + std::string(plat::kMaxRemoteKeyBytes + 1, 'k') + "\":1}");
    ASSERT_TRUE(longKey);
    EXPECT_TRUE(longKey->empty());
    EXPECT_EQ(longKey.warnings().size(), 1u);
}

TEST(RemoteConfig, FetchedValuesWaitForActivationAndFailuresKeepWhatIsHeld) {
    auto config = std::make_shared<FixedConfig>();
    config->setDefaults({{"n", 20}, {"s", "default"}});
    config->answer = std::string(R"({"n": 30})");
    int done = 0;
    config->fetch([&](const plat::Status& s) {
        EXPECT_TRUE(s);
        ++done;
    });
    EXPECT_EQ(done, 1);
    EXPECT_EQ(config->getLong("n"), 20) << "not yet activated";
    // Activation moves the fetched 30 over the default 20. The document has no "s", so that key
    // still reads its default.
    EXPECT_TRUE(config->activate());
    EXPECT_EQ(config->getLong("n"), 30);
    EXPECT_EQ(config->getString("s"), "default");

    config->answer = plat::fail("offline");
    config->fetch([&](const plat::Status& s) {
        EXPECT_FALSE(s);
        ++done;
    });
    // The failed fetch left nothing new to activate, hence false, and the active 30 stays.
    EXPECT_FALSE(config->activate());
    EXPECT_EQ(config->getLong("n"), 30);

    config->answer = std::string("not json");
    config->fetch([&](const plat::Status& s) { EXPECT_FALSE(s); });
    EXPECT_EQ(config->getLong("n"), 30);

    // Within the minimum interval after the last success, a fetch answers from what is held.
    config->setMinimumFetchInterval(std::chrono::hours(1));
    config->answer = std::string(R"({"n": 40})");
    // The interval is measured from the first fetch, as the two after it failed. The callback
    // still reports success, but the source is not asked and its 40 never arrives.
    const int before = config->fetches;
    bool answered = false;
    config->fetch([&](const plat::Status& s) { answered = s.ok(); });
    EXPECT_TRUE(answered);
    EXPECT_EQ(config->getLong("n"), 30);
    EXPECT_EQ(config->fetches, before) << "throttled";
}

TEST(RemoteConfig, TypedReadsFallBackToTheDefaultThenToZero) {
    auto config = std::make_shared<FixedConfig>();
    config->setDefaults({{"flag", true}, {"count", 20}, {"ratio", 0.5}, {"name", "x"}});
    // Most of these values do not fit the type they are read as: 2.5 is no whole number, "half" is
    // no number and 3 is no text, so those reads use the defaults. The value of "big" is 2^64 - 1
    // and has no default, which leaves zero.
    config->answer = std::string(
        R"({"flag": "yes", "count": 2.5, "ratio": "half", "name": 3, "big": 18446744073709551615})");
    // An empty callback is accepted; the values still arrive for activate().
    config->fetch({});
    config->activate();
    EXPECT_TRUE(config->getBool("flag"));
    EXPECT_EQ(config->getLong("count"), 20);
    EXPECT_DOUBLE_EQ(config->getDouble("ratio"), 0.5);
    EXPECT_EQ(config->getString("name"), "x");
    EXPECT_EQ(config->getLong("big"), 0) << "beyond 64-bit signed";
    EXPECT_DOUBLE_EQ(config->getDouble("count"), 2.5);
    // Neither the fetched 2.5 nor the default 20 is a bool, so both steps fail and the result is
    // false.
    EXPECT_FALSE(config->getBool("count")) << "a default of another type reads as zero";
    EXPECT_EQ(config->getString("missing"), "");
    // value() tells a missing key apart from an empty text, which getString() cannot.
    EXPECT_FALSE(config->value("missing"));
}

TEST(Analytics, RecordsEventsWithTheirParametersAndLogsThem) {
    plat::RecordingAnalytics rec;
    rec.logEvent({"view_change", {{"view-name", std::string("TopoList")}}});
    rec.logEvent({"count", {{"n", std::int64_t{3}}}});
    EXPECT_EQ(rec.names(), (std::vector<std::string>{"view_change", "count"}));
    EXPECT_EQ(rec.events().front().text("view-name"), "TopoList");
    EXPECT_EQ(rec.events().back().text("n"), "") << "not a text parameter";
    // Two events are already held, so this goes seven past the limit; the recorder stays at its
    // cap instead of growing.
    for (std::size_t i = 0; i < plat::RecordingAnalytics::kMaxKept + 5; ++i)
        rec.logEvent({"e", {}});
    EXPECT_EQ(rec.events().size(), plat::RecordingAnalytics::kMaxKept);
}

} // namespace
