/*
 * Finds UI texts in per-language tables and decides which language is current. Files are read and
 * checked one by one, and each valid table is stored under its language name. Every table added
 * and every new device locale reruns the automatic choice, until a language is set explicitly;
 * from then on that choice holds. Listeners hear of a change after the new language is in place,
 * so they can look texts up at once.
 */
#include "platform/i18n/LocalizationManager.h"

#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>

#ifndef VALLORA_I18N_DIR
#define VALLORA_I18N_DIR ""
#endif

namespace plat {

namespace {

// 8,388,608 bytes; a file of exactly this size is still accepted.
constexpr std::uintmax_t kMaxTableBytes = 8u << 20;

// The first variable with a non-empty value wins; one set to nothing is passed over as if unset.
std::string localeFromEnvironment() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v) return v;
    return {};
}

// "fr_FR.UTF-8@euro" -> ("fr", "FR")
std::pair<std::string, std::string> splitLocale(std::string_view locale) {
    // With neither mark present, end is npos and substr takes the whole text, so a plain "fr"
    // works too.
    std::size_t end = locale.find_first_of(".@");
    std::string_view base = locale.substr(0, end);
    // These name no language. Both parts come back empty, which later matches no table and leads
    // to English; "C.UTF-8" has been cut to "C" by now.
    if (base == "C" || base == "POSIX") return {};
    std::size_t us = base.find('_');
    std::string lang(base.substr(0, us));
    std::string region = us == std::string_view::npos ? std::string() : std::string(base.substr(us + 1));
    // Cased by hand over ASCII letters, so the result does not depend on the process's own C
    // locale.
    for (char& c : lang)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (char& c : region)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return {lang, region};
}

// Not owned: whoever sets it must keep the manager alive until it is replaced or cleared.
LocalizationManager* gOverride = nullptr;

} // namespace

Result<TermTable> parseTermTable(std::string_view json, std::string_view source) {
    auto fail = [&](std::string_view why) { return plat::fail(fmt::format("{}: {}", source, why), source); };
    // The last argument turns exceptions off, so a syntax error comes back as a discarded value,
    // tested next.
    nlohmann::json doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (doc.is_discarded()) return fail("not valid JSON");
    if (!doc.is_object()) return fail("the table is not a JSON object");
    auto language = doc.find("language");
    auto code = doc.find("code");
    auto terms = doc.find("terms");
    if (language == doc.end() || !language->is_string() || language->get_ref<const std::string&>().empty())
        return fail("\"language\" must be a non-empty text");
    if (code == doc.end() || !code->is_string() || code->get_ref<const std::string&>().empty())
        return fail("\"code\" must be a non-empty text");
    if (terms == doc.end() || !terms->is_object()) return fail("\"terms\" must be an object");
    // Warnings gather on the successful result, so one bad term costs only itself and not the
    // whole table.
    Result<TermTable> result = TermTable{};
    TermTable& t = *result;
    t.language = language->get<std::string>();
    t.code = code->get<std::string>();
    for (auto it = terms->begin(); it != terms->end(); ++it) {
        if (!it->is_string()) {
            result.addWarning(fmt::format("{}: term \"{}\" is not a text; skipped", source, it.key()));
            continue;
        }
        t.terms.emplace(it.key(), it->get<std::string>());
    }
    return result;
}

LocalizationManager& LocalizationManager::instance() {
    if (gOverride) return *gOverride;
    // Built once, on the first call made with no override set, and kept for the rest of the
    // process. Finding no tables is only a warning: the manager still works and returns each term
    // as its own text.
    static LocalizationManager shipped = [] {
        LocalizationManager m;
        std::filesystem::path folder = defaultFolder();
        if (m.loadFolder(folder) == 0) logWarningF("No localisation tables found in {}", folder.string());
        return m;
    }();
    return shipped;
}

void LocalizationManager::setInstance(LocalizationManager* manager) {
    gOverride = manager;
}

std::filesystem::path LocalizationManager::defaultFolder() {
    std::error_code ec;
    // On Linux this link names the running program, so /opt/app/bin/tool leads to
    // /opt/app/share/vallora/i18n. The error-code forms keep a failed lookup from throwing and let
    // it fall through to the built-in path.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "vallora" / "i18n";
        if (std::filesystem::is_directory(installed, ec)) return installed;
    }
    return std::filesystem::path(VALLORA_I18N_DIR);
}

// Only records the device's language and region. The current language stays English until a table
// is added, since the choice needs tables to match against.
LocalizationManager::LocalizationManager() {
    auto [lang, region] = splitLocale(localeFromEnvironment());
    deviceLanguageCode_ = lang;
    region_ = region;
}

int LocalizationManager::loadFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        logWarningF("Localisation folder {} does not exist", folder.string());
        return 0;
    }
    std::vector<std::filesystem::path> files;
    for (auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory order is unspecified. Sorting makes loading repeatable, which matters when two
    // files name the same language: the later path replaces the earlier.
    std::sort(files.begin(), files.end());
    int loaded = 0;
    for (const auto& file : files) {
        // Checked before reading, because the whole file is then held in memory.
        std::uintmax_t size = std::filesystem::file_size(file, ec);
        if (ec || size > kMaxTableBytes) {
            logErrorF("Localisation table {} is unreadable or too large; skipped", file.string());
            continue;
        }
        std::ifstream in(file, std::ios::binary);
        std::ostringstream buf;
        buf << in.rdbuf();
        auto table = parseTermTable(buf.str(), file.string());
        for (const std::string& warning : table.warnings())
            logWarning(warning);
        if (!table) {
            logErrorF("Localisation table skipped: {}", table.error().message);
            continue;
        }
        addLanguage(std::move(*table));
        // Counts accepted files, so two tables for one language add 2.
        ++loaded;
    }
    return loaded;
}

void LocalizationManager::addLanguage(TermTable t) {
    // Copied out first, because the table holding the name is moved in the same call.
    std::string name = t.language;
    tables_.insert_or_assign(std::move(name), std::move(t));
    // While no language was set explicitly, each table may change the choice. Replacing the
    // current language's table raises no event if its name is chosen again, so texts already shown
    // are not refreshed by it.
    if (!explicitlySet_) chooseDeviceLanguage();
}

std::vector<std::string> LocalizationManager::languages() const {
    std::vector<std::string> out;
    for (auto& [name, t] : tables_)
        out.push_back(name);
    return out;
}

bool LocalizationManager::hasLanguage(std::string_view name) const {
    return table(name) != nullptr;
}

const TermTable* LocalizationManager::table(std::string_view name) const {
    // The map's transparent comparison lets a string_view be looked up without building a string.
    auto it = tables_.find(name);
    return it == tables_.end() ? nullptr : &it->second;
}

std::string LocalizationManager::currentLanguageCode() const {
    const TermTable* t = table(current_);
    return t ? t->code : std::string("en");
}

bool LocalizationManager::setCurrentLanguage(std::string_view name) {
    if (!hasLanguage(name)) return false;
    // Set before the test for the same name, so picking the language already current also pins it
    // against later tables and locale changes.
    explicitlySet_ = true;
    if (current_ == name) return true;
    current_ = std::string(name);
    languageChanged_.invoke();
    return true;
}

void LocalizationManager::setDeviceLocale(std::string_view locale) {
    auto [lang, region] = splitLocale(locale);
    deviceLanguageCode_ = lang;
    region_ = region;
    if (!explicitlySet_) chooseDeviceLanguage();
}

void LocalizationManager::chooseDeviceLanguage() {
    std::string chosen;
    // Codes must match exactly, and the device's is lower case, so a table with code "FR" is not
    // found for "fr_FR". The loop runs to the end: of two languages sharing a code, the last by
    // name wins.
    for (auto& [name, t] : tables_)
        if (!deviceLanguageCode_.empty() && t.code == deviceLanguageCode_) chosen = name;
    // English is chosen even when it has no table; lookups then give back the terms themselves.
    if (chosen.empty()) chosen = std::string(kFallbackLanguage);
    if (chosen == current_) return;
    current_ = chosen;
    languageChanged_.invoke();
}

std::string LocalizationManager::getTranslation(std::string_view term) const {
    // A term present with an empty text counts as found, so it does not fall through to English.
    if (const TermTable* t = table(current_))
        if (auto it = t->terms.find(term); it != t->terms.end()) return it->second;
    if (const TermTable* en = table(kFallbackLanguage))
        if (auto it = en->terms.find(term); it != en->terms.end()) return it->second;
    return std::string(term);
}

bool LocalizationManager::hasTerm(std::string_view term) const {
    for (const TermTable* t : {table(current_), table(kFallbackLanguage)})
        if (t && t->terms.count(term)) return true;
    return false;
}

} // namespace plat
