#pragma once
// Protected storage of the app's secrets (account tokens), by key. Secrets never go to the stored
// preferences or the log. The process-wide store is the desktop's Secret Service where one answers on
// the session bus, else a file of the data folder readable by the user alone (mode 0600), replaced
// atomically on every change. Tests install an in-memory store. Main thread only.
#include "platform/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    // The secret, or absent when none is stored (or the store cannot be read, logged).
    virtual std::optional<std::string> get(std::string_view key) = 0;
    virtual Status set(std::string_view key, std::string_view secret) = 0;
    // Removing a key that is not there succeeds.
    virtual Status remove(std::string_view key) = 0;
    virtual std::string_view kind() const = 0;
};

class MemoryCredentialStore final : public CredentialStore {
public:
    std::optional<std::string> get(std::string_view key) override;
    Status set(std::string_view key, std::string_view secret) override;
    Status remove(std::string_view key) override;
    std::string_view kind() const override { return "memory"; }
    std::size_t size() const { return values_.size(); }

private:
    std::map<std::string, std::string, std::less<>> values_;
};

// A JSON object of key: secret in one file. Without a path it is kFileName in the current data
// folder (and follows a change of folder). A damaged file reads as empty (logged) and is replaced at
// the next change.
class FileCredentialStore final : public CredentialStore {
public:
    static constexpr std::string_view kFileName = "credentials.json";
    static constexpr unsigned kFileMode = 0600;

    explicit FileCredentialStore(std::filesystem::path file = {});
    std::optional<std::string> get(std::string_view key) override;
    Status set(std::string_view key, std::string_view secret) override;
    Status remove(std::string_view key) override;
    std::string_view kind() const override { return "file"; }
    std::filesystem::path path() const;

private:
    void load();
    Status write();

    std::filesystem::path fixed_;
    std::optional<std::uint64_t> loadedGeneration_;
    std::map<std::string, std::string, std::less<>> values_;
};

// The Secret Service of the desktop session (libsecret). available() says whether one answers.
class SecretServiceCredentialStore final : public CredentialStore {
public:
    // False without a session bus, or when nothing on it serves secrets.
    static bool available();
    std::optional<std::string> get(std::string_view key) override;
    Status set(std::string_view key, std::string_view secret) override;
    Status remove(std::string_view key) override;
    std::string_view kind() const override { return "secret service"; }
};

// The process-wide store: chosen on first use (Secret Service, else the file), unless set.
CredentialStore& credentialStore();
// Replaces it; null goes back to choosing on next use.
void setCredentialStore(std::shared_ptr<CredentialStore> store);

} // namespace plat
