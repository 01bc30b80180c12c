#pragma once
// UI texts by term, per language. Each language is one JSON table (data/i18n/<code>.json):
//   { "language": "French", "code": "fr", "terms": { "AppParams/UseMetric": "...", ... } }
// Terms are "/"-separated paths. A term missing from the current language is taken from English,
// and a term missing from both is returned as it stands. Languages are known by name ("English",
// "French"); the current one starts as the device language (from the locale environment) when a
// table exists for it, else English. Main thread only.
#include "platform/core/Event.h"
#include "platform/core/Result.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct TermTable {
    std::string language; // "French"
    std::string code;     // "fr"
    std::map<std::string, std::string, std::less<>> terms;
};

// Reads one table. Malformed input fails with a message naming `source`; terms that are not texts
// are skipped, each with a warning.
Result<TermTable> parseTermTable(std::string_view json, std::string_view source);

class LocalizationManager {
public:
    static constexpr std::string_view kFallbackLanguage = "English";

    // The process-wide manager: the one set with setInstance, else the shipped tables (loaded from
    // defaultFolder() on first use).
    static LocalizationManager& instance();
    // Replaces the process-wide manager (tests); null goes back to the shipped one.
    static void setInstance(LocalizationManager* manager);
    // The shipped tables: next to an installed program (<prefix>/share/vallora/i18n), else the
    // source tree's data/i18n.
    static std::filesystem::path defaultFolder();

    LocalizationManager();

    // Loads every "*.json" table of the folder (files larger than 8 MiB and malformed ones are
    // logged and skipped); returns how many languages were loaded.
    int loadFolder(const std::filesystem::path& folder);
    // Adds a table, replacing one of the same language.
    void addLanguage(TermTable table);

    // Language names, sorted.
    std::vector<std::string> languages() const;
    bool hasLanguage(std::string_view name) const;

    const std::string& currentLanguage() const { return current_; }
    // The current language's code ("fr"); "en" when no table is loaded.
    std::string currentLanguageCode() const;
    // The device's region ("US" for "en_US.UTF-8"); "" when the locale names none.
    const std::string& currentRegionCode() const { return region_; }
    // Makes a known language current and tells the listeners; false for an unknown name.
    bool setCurrentLanguage(std::string_view name);

    std::string getTranslation(std::string_view term) const;
    // Whether the current language or English has the term.
    bool hasTerm(std::string_view term) const;

    // The device locale (as in LANG, "fr_FR.UTF-8"); by default from LC_ALL, LC_MESSAGES or LANG.
    // Until a language is set explicitly it chooses the current language.
    void setDeviceLocale(std::string_view locale);

    Event<>& languageChanged() { return languageChanged_; }

private:
    const TermTable* table(std::string_view name) const;
    void chooseDeviceLanguage();

    std::map<std::string, TermTable, std::less<>> tables_;
    std::string current_{kFallbackLanguage};
    std::string deviceLanguageCode_;
    std::string region_;
    bool explicitlySet_ = false;
    Event<> languageChanged_;
};

} // namespace plat
