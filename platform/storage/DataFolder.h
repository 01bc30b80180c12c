#pragma once
// The app's data folder: $XDG_DATA_HOME/vallora (or ~/.local/share/vallora) unless set with
// --data-dir or by a test. Created when first asked for.
#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace plat {

std::filesystem::path defaultDataFolder();
std::filesystem::path dataFolder();
void setDataFolder(const std::filesystem::path& folder);
// Goes up with every setDataFolder, so that stores kept in memory notice a new folder cheaply.
std::uint64_t dataFolderGeneration();

// Start-up care: removes the temporary files of saves that a crash or a kill cut short
// (removeInterruptedWrites) in the data folder and its subfolders, except "downloaded", whose offline
// areas the map downloader writes and which hold many files. Logs and returns how many were removed.
// Call once, before anything writes into the folder.
std::size_t removeInterruptedSaves();

} // namespace plat
