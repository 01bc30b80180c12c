#pragma once
// Keeps credentials out of the log. URLs of tile layers and account calls carry keys and tokens in
// their query (and sometimes in the path); every line the network layer logs goes through here.
#include "platform/core/Log.h"

#include <string>
#include <string_view>

namespace plat {

// Returns `text` with secrets replaced by "***":
//  - the value of every `name=value` pair whose name ends in "token", "key", "password", "passwd" or
//    "secret", or is "pwd" (any case), wherever it stands ("?access_token=", "&key=",
//    "refreshtoken=", ...);
//  - the password of a "scheme://user:password@host" URL;
//  - every value registered with addRedactedValue (keys that travel in a path segment).
std::string redactSecrets(std::string_view text);

// Registers a secret value to be hidden wherever it appears. Values shorter than 4 characters are
// ignored (they would hide ordinary text). Safe from any thread.
void addRedactedValue(std::string_view value);
// Forgets the registered values (tests).
void clearRedactedValues();

// logLine with redactSecrets applied.
void logRedacted(LogLevel level, std::string_view text);

template <typename... Args>
void logRedactedF(LogLevel level, fmt::format_string<Args...> f, Args&&... args) {
    logRedacted(level, fmt::format(f, std::forward<Args>(args)...));
}

} // namespace plat
