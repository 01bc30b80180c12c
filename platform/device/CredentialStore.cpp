#include "platform/device/CredentialStore.h"

#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace plat {

std::optional<std::string> MemoryCredentialStore::get(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

Status MemoryCredentialStore::set(std::string_view key, std::string_view secret) {
    values_.insert_or_assign(std::string(key), std::string(secret));
    return {};
}

Status MemoryCredentialStore::remove(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    return {};
}

FileCredentialStore::FileCredentialStore(std::filesystem::path file) : fixed_(std::move(file)) {}

std::filesystem::path FileCredentialStore::path() const {
    return fixed_.empty() ? dataFolder() / kFileName : fixed_;
}

void FileCredentialStore::load() {
    const std::uint64_t generation = fixed_.empty() ? dataFolderGeneration() : 0;
    if (loadedGeneration_ == generation) return;
    loadedGeneration_ = generation;
    values_.clear();
    const std::filesystem::path file = path();
    auto text = readTextFile(file, kMaxSettingsFileBytes);
    if (!text) {
        if (text.error().kind != ErrorKind::NotFound) logError(text.error().message);
        return;
    }
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object()) {
        logErrorF("Credential file {} is damaged; it is replaced at the next change", file.string());
        return;
    }
    for (auto& [key, v] : doc.items())
        if (v.is_string()) values_.insert_or_assign(key, v.get<std::string>());
}

Status FileCredentialStore::write() {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, v] : values_)
        doc[key] = v;
    return writeFileAtomic(path(), doc.dump(), kFileMode);
}

std::optional<std::string> FileCredentialStore::get(std::string_view key) {
    load();
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

Status FileCredentialStore::set(std::string_view key, std::string_view secret) {
    load();
    auto previous = values_;
    values_.insert_or_assign(std::string(key), std::string(secret));
    Status s = write();
    if (!s) values_ = std::move(previous);
    return s;
}

Status FileCredentialStore::remove(std::string_view key) {
    load();
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    auto previous = values_;
    values_.erase(it);
    Status s = write();
    if (!s) values_ = std::move(previous);
    return s;
}

namespace {
std::shared_ptr<CredentialStore>& storeSlot() {
    static std::shared_ptr<CredentialStore> s;
    return s;
}
} // namespace

CredentialStore& credentialStore() {
    auto& s = storeSlot();
    if (!s) {
        if (SecretServiceCredentialStore::available()) {
            s = std::make_shared<SecretServiceCredentialStore>();
        } else {
            s = std::make_shared<FileCredentialStore>();
        }
        logInfoF("Secrets are kept in the {} store", s->kind());
    }
    return *s;
}

void setCredentialStore(std::shared_ptr<CredentialStore> store) {
    storeSlot() = std::move(store);
}

} // namespace plat
