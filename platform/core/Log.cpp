#include "platform/core/Log.h"

#include "platform/core/Redact.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

namespace plat {
namespace {

std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

LogSink& sinkRef() {
    static LogSink sink;
    return sink;
}

LogLevel initialLevel() {
    const char* env = std::getenv("VALLORA_LOG_LEVEL");
    if (env && std::strcmp(env, "debug") == 0) return LogLevel::Debug;
    if (env && std::strcmp(env, "warning") == 0) return LogLevel::Warning;
    if (env && std::strcmp(env, "error") == 0) return LogLevel::Error;
    return LogLevel::Info;
}

std::atomic<int>& levelRef() {
    static std::atomic<int> level{static_cast<int>(initialLevel())};
    return level;
}

const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

} // namespace

void logLine(LogLevel level, std::string_view text) {
    if (static_cast<int>(level) < levelRef().load(std::memory_order_relaxed)) return;
    const std::string line = sanitizeLogLine(text);
    std::lock_guard lock(sinkMutex());
    if (sinkRef()) {
        sinkRef()(level, line);
        return;
    }
    std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(line.size()), line.data());
}

void logOnce(LogLevel level, std::string_view cause, std::string_view text) {
    // Bounded, so that causes made of outside text cannot grow it without end; past the bound every
    // line is written again.
    constexpr std::size_t kMaxCauses = 4096;
    struct Seen {
        std::mutex m;
        std::set<std::string, std::less<>> causes;
    };
    static Seen* seen = new Seen; // never destroyed: static destructors may still log
    {
        std::lock_guard lock(seen->m);
        if (seen->causes.find(cause) != seen->causes.end()) return;
        if (seen->causes.size() < kMaxCauses) seen->causes.emplace(cause);
    }
    logLine(level, text);
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard lock(sinkMutex());
    LogSink old = std::move(sinkRef());
    sinkRef() = std::move(sink);
    return old;
}

void setLogLevel(LogLevel level) {
    levelRef().store(static_cast<int>(level));
}

} // namespace plat
