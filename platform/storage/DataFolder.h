#pragma once
// The app's data folder: $XDG_DATA_HOME/vallora (or ~/.local/share/vallora) unless set with
// --data-dir or by a test. Created when first asked for.
#include <cstdint>
#include <filesystem>

namespace plat {

std::filesystem::path defaultDataFolder();
std::filesystem::path dataFolder();
void setDataFolder(const std::filesystem::path& folder);
// Goes up with every setDataFolder, so that stores kept in memory notice a new folder cheaply.
std::uint64_t dataFolderGeneration();

} // namespace plat
