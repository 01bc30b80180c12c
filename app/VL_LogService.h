#pragma once
// The in-memory ring of the last log lines (failed HTTP exchanges, failed account links), which the
// debug report can mail. Lines are stored as the platform log writes them (plat::sanitizeLogLine):
// tokens, keys and passwords in URLs and "name=value" pairs and the registered secret values hidden,
// control characters escaped, so that one kept line stays one line of getLogs.
#include "engine/core/FixedSizedQueue.h"
#include "engine/core/KaltoSingleton.h"

#include <string>
#include <string_view>

class VL_LogService : public KaltoSingleton<VL_LogService> {
public:
    static constexpr std::string_view kTypeName = "VL_LogService";

    VL_LogService();

    // Any thread (on a service reached on the main thread). Keeps at most maxLoggedLines lines.
    void logString(std::string_view line);
    // The kept lines, oldest first, joined with "\n".
    std::string getLogs() const { return logs.ToString(); }

    // Set on the scene object before the service starts; applied then.
    int maxLoggedLines = 1000;

    FixedSizedQueue<std::string> logs;

protected:
    void start() override { logs.setLimit(maxLoggedLines); }
};
