#pragma once
// The list of downloaded maps. For now it re-reads the folder names under "downloaded/" and keeps one
// row name per folder, plus a row for a custom map when asked; the rows themselves and the records
// come with the downloaded maps screen. Main thread only.
#include "engine/core/KaltoSingleton.h"

#include <string>
#include <string_view>
#include <vector>

class SorvinDownloadedMapsCtrl : public KaltoSingleton<SorvinDownloadedMapsCtrl> {
public:
    static constexpr std::string_view kTypeName = "SorvinDownloadedMapsCtrl";
    static constexpr const char* kDownloadedFolder = "downloaded";

    // The rows of the last UpdateList: folder names in name order, then the custom map's id.
    std::vector<std::string> rows;
    std::string customMapID;
    std::vector<std::string> calls;

    void UpdateList(const std::string& customMapID);
};
