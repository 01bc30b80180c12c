/*
 * Logs each request as text and keeps the latest link and identifier.
 */
#include "tracks/VL_TopoDetails.h"

#include <fmt/format.h>

void VL_TopoDetails::displayDetails(const std::string& url, const std::string& uid) {
    calls.push_back(fmt::format("displayDetails({}, {})", url, uid));
    openUrl = url;
    openUid = uid;
}
