#pragma once
// Finds tiles of the map areas downloaded for offline use, so that they are read from the device
// instead of the network. Areas are the sub-folders of "<data folder>/downloaded/"; a tile file is
// "<area>/<providerId>/<z>/<x>/<y>.<ext>". The area list is read once and again only on
// updateDirectories (after a download). Main thread.
#include "engine/core/KaltoSingleton.h"
#include "engine/requests/KaltoDataRequest.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class KaltoLocalMapDataService : public KaltoSingleton<KaltoLocalMapDataService> {
public:
    static constexpr std::string_view kTypeName = "KaltoLocalMapDataService";

    // True when an area holds the tile's file; `path` is then that file. The first area (in name
    // order) holding it wins. Imagery is looked up for the current imagery layer.
    bool isDataAvailableInLocal(const GoogleTile& tile, DataRequestType kind, std::string& path);
    bool isDataAvailableForTile(const GoogleTile& tile, DataRequestType kind, std::string& path) {
        return isDataAvailableInLocal(tile, kind, path);
    }

    // Reads the area list again.
    void updateDirectories();
    // The area folders (full paths), read on first use.
    const std::vector<std::filesystem::path>& getDownloadedAreasFoldersPaths();

    static std::filesystem::path downloadsFolder();

private:
    void ensureDownloadsFolder();

    std::optional<std::vector<std::filesystem::path>> directories;
    bool downloadDirectoryExist = false;
    bool downloadsFolderLookedAt_ = false;
    std::uint64_t folderGeneration_ = 0; // the data folder the list was read from
};
