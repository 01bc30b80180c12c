/*
 * Checks how translation tables are parsed, loaded from a folder and looked up, and how the
 * current language is chosen. Most tests write small tables into a temporary folder and load them
 * into their own manager, so they share no state. A language comes either from the device locale,
 * set before loading, or from an explicit choice, which then wins. The last test reads the real
 * English and French tables instead and compares their terms.
 */
#include "platform/i18n/LocalizationManager.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace plat;

namespace {

// Binary mode passes the UTF-8 accents of the French table through unchanged.
void write(const std::filesystem::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// gtest builds a new fixture for each test, so folder and manager both start afresh.
struct LocalizationTest : ::testing::Test {
    vtest::TempDataFolder dir;
    LocalizationManager m;

    void SetUp() override {
        // The four files cover a complete table, one with a value that is not a text, one whose
        // JSON breaks off, and one that is no table at all. "OnlyEnglish" is left out of the
        // French table to exercise the fallback.
        write(dir.path() / "en.json", R"({"language": "English", "code": "en", "terms": {
            "Cancel": "Cancel", "AppParams/UseMetric": "Use metric units", "OnlyEnglish": "Only in English"}})");
        write(dir.path() / "fr.json", R"({"language": "French", "code": "fr", "terms": {
            "Cancel": "Annuler", "AppParams/UseMetric": "Utiliser les unités métriques", "Bad": 3}})");
        write(dir.path() / "broken.json", R"({"language": "German", "code": "de", "terms": {)");
        write(dir.path() / "notes.txt", "not a table");
    }
};

} // namespace

TEST_F(LocalizationTest, LoadsTablesAndSkipsBrokenOnes) {
    vtest::LogCapture logs;
    // "C" names no language, so the result does not depend on the locale of the machine running
    // the test. It is set before loading, when the starting language is picked.
    m.setDeviceLocale("C");
    // A broken file costs only itself, and a bad term only that term: French still counts although
    // "Bad" was dropped from it.
    EXPECT_EQ(m.loadFolder(dir.path()), 2);
    EXPECT_TRUE(logs.contains("broken.json: not valid JSON"));
    EXPECT_TRUE(logs.contains("term \"Bad\" is not a text"));
    EXPECT_EQ(m.languages(), (std::vector<std::string>{"English", "French"}));
    EXPECT_EQ(m.currentLanguage(), "English");
    EXPECT_EQ(m.currentLanguageCode(), "en");
}

TEST_F(LocalizationTest, MissingTermsFallBackToEnglishThenToTheTermItself) {
    m.loadFolder(dir.path());
    ASSERT_TRUE(m.setCurrentLanguage("French"));
    EXPECT_EQ(m.getTranslation("Cancel"), "Annuler");
    EXPECT_EQ(m.getTranslation("AppParams/UseMetric"), "Utiliser les unités métriques");
    EXPECT_EQ(m.getTranslation("OnlyEnglish"), "Only in English");
    EXPECT_EQ(m.getTranslation("TrackDetails/cantOpenPrivate"), "TrackDetails/cantOpenPrivate");
    // The French value was a number and was dropped, and English has no such term, so the name
    // itself comes back.
    EXPECT_EQ(m.getTranslation("Bad"), "Bad");
    // Text that is no term returns as it is, with its format characters left alone.
    EXPECT_EQ(m.getTranslation("100% %s {}"), "100% %s {}");
    EXPECT_FALSE(m.hasTerm("Bad"));
    // Found through the English fallback although French is the current language.
    EXPECT_TRUE(m.hasTerm("OnlyEnglish"));
}

TEST_F(LocalizationTest, SwitchingLanguageAcceptsOnlyKnownNames) {
    m.setDeviceLocale("C");
    m.loadFolder(dir.path());
    int changes = 0;
    // Added after loading, so the choice of the starting language is not counted.
    m.languageChanged().addListener([&] { ++changes; });
    // The German table failed to load, so its name is unknown. Names also have to match in case,
    // which is why "french" is refused.
    EXPECT_FALSE(m.setCurrentLanguage("German"));
    EXPECT_FALSE(m.setCurrentLanguage("french"));
    EXPECT_EQ(m.currentLanguage(), "English");
    EXPECT_TRUE(m.setCurrentLanguage("French"));
    EXPECT_EQ(m.currentLanguageCode(), "fr");
    // The two refused switches raised no event.
    EXPECT_EQ(changes, 1);
    m.setDeviceLocale("en_US.UTF-8"); // an explicit choice outlives the device locale
    EXPECT_EQ(m.currentLanguage(), "French");
    // The region follows the device even when the language does not.
    EXPECT_EQ(m.currentRegionCode(), "US");
}

TEST_F(LocalizationTest, DeviceLocaleChoosesTheStartingLanguage) {
    struct Case {
        const char* locale;
        const char* language;
        const char* region;
    };
    // The part before "_" picks the language and the part after it the region, with encoding and
    // modifier cut off. "de_DE.UTF-8@euro" has no German table to use and falls back to English,
    // yet keeps the region DE.
    const Case cases[] = {
        {"fr_FR.UTF-8", "French", "FR"},  {"fr_CH", "French", "CH"},  {"de_DE.UTF-8@euro", "English", "DE"},
        {"en_US.UTF-8", "English", "US"}, {"C.UTF-8", "English", ""}, {"", "English", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // A new manager per case, since a language picked for one locale could otherwise carry
        // over to the next.
        LocalizationManager fresh;
        fresh.setDeviceLocale(c.locale);
        fresh.loadFolder(dir.path());
        EXPECT_EQ(fresh.currentLanguage(), c.language);
        EXPECT_EQ(fresh.currentRegionCode(), c.region);
    }
}

TEST(TermTableTest, RejectsTablesWithoutNameCodeOrTerms) {
    // In order: a root that is no object, a missing name, an empty name, a missing code, and terms
    // that are an array.
    const char* bad[] = {
        "[]",
        R"({"code": "fr", "terms": {}})",
        R"({"language": "", "code": "fr", "terms": {}})",
        R"({"language": "French", "terms": {}})",
        R"({"language": "French", "code": "fr", "terms": []})",
    };
    for (const char* json : bad) {
        SCOPED_TRACE(json);
        auto table = parseTermTable(json, "x.json");
        EXPECT_FALSE(table);
        // The message starts with the file name, so a log line tells which table is at fault.
        EXPECT_EQ(table.error().message.rfind("x.json: ", 0), 0u);
        EXPECT_EQ(table.error().source, "x.json");
    }
}

// The shipped tables load, and every term has a text in both languages.
TEST(ShippedTablesTest, EnglishAndFrenchHaveTheSameTerms) {
    // A table that fails to parse is reported and replaced by an empty one, so the remaining
    // checks still run.
    auto read = [](const char* file) {
        std::ifstream in(LocalizationManager::defaultFolder() / file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto t = parseTermTable(text, file);
        EXPECT_TRUE(t) << t.error().message;
        return t ? *t : TermTable{};
    };
    TermTable en = read("en.json"), fr = read("fr.json");
    EXPECT_EQ(en.language, "English");
    EXPECT_EQ(fr.code, "fr");
    std::vector<std::string> enTerms, frTerms;
    for (auto& [k, v] : en.terms)
        enTerms.push_back(k);
    for (auto& [k, v] : fr.terms)
        frTerms.push_back(k);
    // Comparing the whole key lists catches a term missing on either side.
    EXPECT_EQ(enTerms, frTerms);
    // Two empty tables would also match each other, so some terms are asked for by name.
    for (const char* t : {"areyousurequit", "quitBtn", "Cancel", "AppParams/UseImperial",
                          "AppParams/UseMetric", "tutorialV2/sportother", "tutorialV2/featureother",
                          "TrackDetails/cantOpenPrivate", "Login/serverError", "FieldName"})
        EXPECT_TRUE(en.terms.count(t)) << t;

    LocalizationManager& shipped = LocalizationManager::instance();
    EXPECT_EQ(shipped.languages(), (std::vector<std::string>{"English", "French"}));
    // A manager of its own, so that switching to French does not change the shared instance for
    // other tests.
    LocalizationManager m;
    m.loadFolder(LocalizationManager::defaultFolder());
    ASSERT_TRUE(m.setCurrentLanguage("French"));
    EXPECT_EQ(m.getTranslation("AppParams/UseMetric"), "Utiliser les unités métriques");
}
