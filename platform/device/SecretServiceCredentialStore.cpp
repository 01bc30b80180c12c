// The Secret Service through libsecret. GLib stays inside this file.
#include "platform/device/CredentialStore.h"

#include "platform/core/Log.h"

#include <fmt/format.h>
#include <libsecret/secret.h>

#include <cstdlib>
#include <memory>

namespace plat {
namespace {

// Store, lookup and clear must share this schema: its name is matched along with the "key"
// attribute, so renaming it would hide entries saved earlier. The null name ends the attribute
// list, and the static keeps the returned pointer valid.
const SecretSchema* schema() {
    static const SecretSchema s = [] {
        SecretSchema v{};
        v.name = "org.vallora.Credential";
        v.flags = SECRET_SCHEMA_NONE;
        v.attributes[0].name = "key";
        v.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        v.attributes[1].name = nullptr;
        return v;
    }();
    return &s;
}

struct ErrorFree {
    void operator()(GError* e) const { g_error_free(e); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

// The fallback also covers a null error, which set() can pass when the store reports failure
// without one.
std::string message(const GError* e) {
    return e && e->message ? std::string(e->message) : std::string("unknown error");
}

} // namespace

bool SecretServiceCredentialStore::available() {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || !*bus) return false;
    GError* raw = nullptr;
    // The lookup serves only to see whether the service responds. A missing entry gives null
    // without an error, so the error alone decides.
    gchar* found = secret_password_lookup_sync(schema(), nullptr, &raw, "key", "probe", nullptr);
    ErrorPtr error(raw);
    if (found) secret_password_free(found);
    if (error) {
        logInfoF("No Secret Service: {}", message(error.get()));
        return false;
    }
    return true;
}

std::optional<std::string> SecretServiceCredentialStore::get(std::string_view key) {
    // The C interface needs a terminating NUL, which a string_view does not promise.
    const std::string k(key);
    GError* raw = nullptr;
    gchar* found = secret_password_lookup_sync(schema(), nullptr, &raw, "key", k.c_str(), nullptr);
    ErrorPtr error(raw);
    // A failed lookup and an unknown key both return nullopt; only the log tells them apart.
    if (error) logErrorF("Secret Service lookup failed: {}", message(error.get()));
    if (!found) return std::nullopt;
    // Copied before the library's buffer is released, which needs its own free function.
    std::string out(found);
    secret_password_free(found);
    return out;
}

Status SecretServiceCredentialStore::set(std::string_view key, std::string_view secret) {
    const std::string k(key), v(secret), label = "Vallora " + k;
    GError* raw = nullptr;
    // Storing under an existing key updates that entry. The last null ends the list of attribute
    // pairs.
    const gboolean ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                   v.c_str(), nullptr, &raw, "key", k.c_str(), nullptr);
    ErrorPtr error(raw);
    if (!ok || error) return fail(fmt::format("Secret Service store failed: {}", message(error.get())));
    return {};
}

Status SecretServiceCredentialStore::remove(std::string_view key) {
    const std::string k(key);
    GError* raw = nullptr;
    // The returned flag is also false when nothing matched, so it is ignored: removing an unknown
    // key succeeds.
    secret_password_clear_sync(schema(), nullptr, &raw, "key", k.c_str(), nullptr);
    ErrorPtr error(raw);
    if (error) return fail(fmt::format("Secret Service clear failed: {}", message(error.get())));
    return {};
}

} // namespace plat
