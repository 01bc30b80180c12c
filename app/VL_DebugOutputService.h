#pragma once
// A plain growing log text, kept in memory. Main thread only.
#include "engine/core/KaltoSingleton.h"

#include <string>
#include <string_view>

class VL_DebugOutputService : public KaltoSingleton<VL_DebugOutputService> {
public:
    static constexpr std::string_view kTypeName = "VL_DebugOutputService";

    // Appends message + "\n".
    void log(std::string_view message) {
        logCache.append(message);
        logCache += '\n';
    }
    const std::string& getAllLogs() const { return logCache; }
    // Writes "Vallora Logs : " and the whole text to the platform log.
    void out2DebugLog() const;
    void clearLogCache() { logCache.clear(); }

    std::string logCache;
};
