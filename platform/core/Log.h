#pragma once
// The platform log: levels, a replaceable sink, thread-safe. Diagnostic texts of every subsystem go here.
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace plat {

enum class LogLevel { Debug, Info, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

// Writes one line. Secrets are hidden and control characters escaped first (sanitizeLogLine in
// platform/core/Redact.h), so no sink ever sees them and outside text cannot forge a line. Safe from
// any thread.
void logLine(LogLevel level, std::string_view text);

// Writes the line only the first time `cause` is given in this process: for failures that every
// frame or request would meet again (a data folder that is a file), one line per cause, not per
// frame. The cause names what failed and why, e.g. the path and the error. Safe from any thread.
void logOnce(LogLevel level, std::string_view cause, std::string_view text);

// Replaces the sink (stderr by default); returns the previous one. An empty sink restores stderr.
LogSink setLogSink(LogSink sink);

// Lines below this level are dropped (Info by default; VALLORA_LOG_LEVEL=debug lowers it).
void setLogLevel(LogLevel level);

inline void logDebug(std::string_view text) {
    logLine(LogLevel::Debug, text);
}
inline void logInfo(std::string_view text) {
    logLine(LogLevel::Info, text);
}
inline void logWarning(std::string_view text) {
    logLine(LogLevel::Warning, text);
}
inline void logError(std::string_view text) {
    logLine(LogLevel::Error, text);
}

// Formatting helpers; the format string is always the program's own, never outside text.
template <typename... Args>
void logInfoF(fmt::format_string<Args...> f, Args&&... args) {
    logLine(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void logWarningF(fmt::format_string<Args...> f, Args&&... args) {
    logLine(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void logErrorOnceF(std::string_view cause, fmt::format_string<Args...> f, Args&&... args) {
    logOnce(LogLevel::Error, cause, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void logErrorF(fmt::format_string<Args...> f, Args&&... args) {
    logLine(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
}

} // namespace plat
