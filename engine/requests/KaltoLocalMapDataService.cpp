/*
 * Maps a tile and a request kind to a file by probing the downloaded area folders in name order.
 * Lookups read a cached folder list, which getDownloadedAreasFoldersPaths fills when it is unset.
 * Before using it, ensureDownloadsFolder compares the data folder's generation with the remembered
 * one and drops the list when they differ.
 */
#include "engine/requests/KaltoLocalMapDataService.h"

#include "engine/providers/ImageryProvider.h"
#include "engine/tiles/GoogleTile.h"
#include "platform/storage/DataFolder.h"
#include "platform/text/NumberText.h"

#include <algorithm>

namespace fs = std::filesystem;

fs::path KaltoLocalMapDataService::downloadsFolder() {
    return plat::dataFolder() / "downloaded";
}

void KaltoLocalMapDataService::ensureDownloadsFolder() {
    if (folderGeneration_ != plat::dataFolderGeneration()) {
        // Another data folder (tests, --data-dir): nothing read so far applies to it.
        folderGeneration_ = plat::dataFolderGeneration();
        downloadDirectoryExist = false;
        downloadsFolderLookedAt_ = false;
        directories.reset();
    }
    // Looked at once per run (and data folder): a folder that cannot be made, say because a file
    // holds its name, is said once instead of for every tile lookup.
    if (downloadsFolderLookedAt_) return;
    // Set before the attempt, so a failed creation counts as looked at and is not retried for this
    // data folder.
    downloadsFolderLookedAt_ = true;
    std::error_code ec;
    fs::create_directories(downloadsFolder(), ec);
    if (ec) plat::logErrorF("Offline maps: cannot create {}: {}", downloadsFolder().string(), ec.message());
    downloadDirectoryExist = !ec;
}

void KaltoLocalMapDataService::updateDirectories() {
    std::vector<fs::path> areas;
    std::error_code ec;
    // The error-code overloads keep a missing or unreadable folder from throwing: the loop ends
    // and the list holds what was read until then. Even an empty list counts as read, so lookups
    // do not scan the folder again.
    for (fs::directory_iterator it(downloadsFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        if (it->is_directory(typeEc)) areas.push_back(it->path());
    }
    // A stable order: by folder name.
    std::sort(areas.begin(), areas.end(), [](const fs::path& a, const fs::path& b) {
        return a.filename().native() < b.filename().native();
    });
    directories = std::move(areas);
}

const std::vector<fs::path>& KaltoLocalMapDataService::getDownloadedAreasFoldersPaths() {
    ensureDownloadsFolder();
    if (!directories) updateDirectories();
    return *directories;
}

// Writes each candidate into path before testing it, so after false it may hold the last file
// tried; it means something only after true. Without a current imagery layer, image lookups return
// false at once.
bool KaltoLocalMapDataService::isDataAvailableInLocal(const GoogleTile& tile, DataRequestType kind,
                                                      std::string& path) {
    std::string providerId;
    std::string ext;
    switch (kind) {
    case DataRequestType::image: {
        ImageryProvider* layer = ImageryProvider::current();
        if (!layer) return false;
        providerId = layer->providerID;
        ext = layer->fileExtension;
        break;
    }
    case DataRequestType::terrain:
        providerId = "terrain";
        ext = "tif";
        break;
    case DataRequestType::vector:
        providerId = "openmaptiles";
        ext = "pbf";
        break;
    }
    // The same relative path is tried under each area: terrain tile z 12, x 2200, y 1343 becomes
    // terrain/12/2200/1343.tif.
    const fs::path rel = fs::path(providerId) / plat::intText(tile.z) / plat::intText(tile.x) /
                         (plat::intText(tile.y) + "." + ext);
    for (const fs::path& area : getDownloadedAreasFoldersPaths()) {
        fs::path candidate = area / rel;
        path = candidate.string();
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) return true;
    }
    return false;
}
