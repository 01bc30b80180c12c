/*
 * Keeps the path of the app's one data folder under gMutex, with an atomic count of its changes
 * beside it. dataFolder() picks the default on first use and makes the folder on each call, while
 * setDataFolder() only records a path.
 */
#include "platform/storage/DataFolder.h"

#include "platform/core/Log.h"
#include "platform/storage/Files.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <system_error>

namespace plat {
namespace {
std::mutex gMutex;
std::filesystem::path gFolder;
std::atomic<std::uint64_t> gGeneration{0};
} // namespace

std::filesystem::path defaultDataFolder() {
    // A variable set to an empty text counts as unset, and the next choice is tried.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "vallora";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "vallora";
    return std::filesystem::temp_directory_path() / "vallora";
}

std::filesystem::path dataFolder() {
    std::lock_guard lock(gMutex);
    // An empty path means "not chosen yet", so setting an empty folder brings the default back at
    // the next call.
    if (gFolder.empty()) gFolder = defaultDataFolder();
    std::error_code ec;
    std::filesystem::create_directories(gFolder, ec);
    // Asked for on every file access: a folder that cannot be made is said once, not per frame.
    if (ec)
        logErrorOnceF("data folder\n" + gFolder.string() + "\n" + ec.message(),
                      "Cannot create the data folder {}: {}", gFolder.string(), ec.message());
    return gFolder;
}

void setDataFolder(const std::filesystem::path& folder) {
    std::lock_guard lock(gMutex);
    gFolder = folder;
    // Raised inside the lock, so a reader who sees the new count also gets the new path from
    // dataFolder().
    ++gGeneration;
}

std::uint64_t dataFolderGeneration() {
    return gGeneration.load();
}

std::size_t removeInterruptedSaves() {
    static constexpr std::string_view kNotWalked[] = {"downloaded"};
    const std::filesystem::path folder = dataFolder();
    const std::size_t removed = removeInterruptedWrites(folder, kNotWalked);
    if (removed > 0)
        logInfoF("Removed {} temporary files of interrupted saves from {}", removed, folder.string());
    return removed;
}

} // namespace plat
