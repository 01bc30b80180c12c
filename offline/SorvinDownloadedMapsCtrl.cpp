/*
 * Rebuilds the rows from disk on each call, keeping nothing of the previous list.
 */
#include "offline/SorvinDownloadedMapsCtrl.h"

#include "platform/storage/DataFolder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

void SorvinDownloadedMapsCtrl::UpdateList(const std::string& customMapID_) {
    calls.push_back("UpdateList(" + customMapID_ + ")");
    rows.clear();
    customMapID = customMapID_;
    std::error_code ec;
    const std::filesystem::path folder = plat::dataFolder() / kDownloadedFolder;
    // The error_code overloads report failure without throwing: a missing folder sets ec and the
    // loop is skipped.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec)) rows.push_back(it->path().filename().string());
    std::sort(rows.begin(), rows.end());
    // Added after the sort so that it stays last whatever its name.
    if (!customMapID.empty()) rows.push_back(customMapID);
}
