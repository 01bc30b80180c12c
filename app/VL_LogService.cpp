#include "app/VL_LogService.h"

#include "platform/core/Redact.h"

// The limit holds from creation on, so lines logged before the first frame are kept too.
VL_LogService::VL_LogService() : logs(maxLoggedLines) {}

void VL_LogService::logString(std::string_view line) {
    logs.Enqueue(plat::sanitizeLogLine(line));
}
