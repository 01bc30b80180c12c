/*
 * Formats tile numbers and decides what may go into a provider's address: a secret only for https,
 * and an explicit port only where none is given.
 */
#include "engine/providers/ProviderUrl.h"

#include "platform/core/Log.h"
#include "platform/text/NumberText.h"

#include <mutex>
#include <set>

std::string ProviderUrl::num(std::int64_t v) {
    return plat::intText(v);
}

bool ProviderUrl::isHttps(std::string_view url) {
    return url.starts_with("https://");
}

std::string ProviderUrl::secretOverHttps(const std::string& secret, std::string_view url,
                                         std::string_view what) {
    // An empty secret returns before the warning, as nothing is being left out.
    if (secret.empty() || isHttps(url)) return secret;
    static std::mutex m;
    static std::set<std::string, std::less<>> warned;
    std::lock_guard lock(m);
    // The insert succeeds only for a new name, so repeated tile requests log once; the mutex
    // guards the shared set.
    if (warned.insert(std::string(what)).second)
        plat::logWarningF("{}: its key is only sent over https; this host is not, so the key is left out",
                          what);
    return {};
}

std::string ProviderUrl::withHttpsPort(const std::string& base) {
    std::string_view rest(base);
    std::size_t sep = rest.find("://");
    if (sep == std::string_view::npos || rest.substr(0, sep) != "https") return base;
    rest.remove_prefix(sep + 3);
    std::size_t close = rest.rfind(']');
    std::size_t colon = rest.rfind(':');
    if (colon != std::string_view::npos && (close == std::string_view::npos || colon > close)) return base;
    return base + ":443";
}
