#pragma once
// Keeps credentials and forged lines out of the logs. Every line of the platform log passes
// sanitizeLogLine before any sink sees it, and so does every line of the app's in-memory log: URLs
// of tile layers and account calls carry keys and tokens, and outside text (settings, answers, file
// names) may carry line breaks or terminal controls.
#include "platform/core/Log.h"

#include <string>
#include <string_view>

namespace plat {

// Returns `text` with secrets replaced by "***":
//  - the value of every `name=value` pair whose name ends in "token", "key", "password", "passwd" or
//    "secret", or is "pwd" (any case), wherever it stands ("?access_token=", "&key=",
//    "refreshtoken=", ...);
//  - the whole user info of a URL-like value: everything between "scheme://" and the last "@"
//    before the value ends (a space, a quote, an angle bracket, a control character or the end), so
//    a password holding "/", "?" or "#" is hidden whole too;
//  - every value registered with addRedactedValue (keys that travel in a path segment);
//  - everything after the first "refreshtoken=" (any case), wherever it stands: the renewal address
//    ends in its token, which no character reliably ends.
std::string redactSecrets(std::string_view text);

// Returns `text` with control characters written as escapes: "\n", "\r", "\t", "\xHH" for the other
// ASCII controls and DEL, "\u00HH" for the C1 controls (U+0080 to U+009F). Other bytes are kept.
std::string escapeControlCharacters(std::string_view text);

// redactSecrets, then escapeControlCharacters: what a log line may carry.
std::string sanitizeLogLine(std::string_view text);

// Registers a secret value to be hidden wherever it appears. Values shorter than 4 characters are
// ignored (they would hide ordinary text). Safe from any thread.
void addRedactedValue(std::string_view value);
// Forgets the registered values (tests).
void clearRedactedValues();

// logLine, which redacts every line; kept for the callers that log URLs, to say so where they do.
inline void logRedacted(LogLevel level, std::string_view text) {
    logLine(level, text);
}

template <typename... Args>
void logRedactedF(LogLevel level, fmt::format_string<Args...> f, Args&&... args) {
    logLine(level, fmt::format(f, std::forward<Args>(args)...));
}

} // namespace plat
