#pragma once
// The app's data folder: $XDG_DATA_HOME/vallora (or ~/.local/share/vallora) unless set with
// --data-dir or by a test. Created when first asked for.
#include <filesystem>

namespace plat {

std::filesystem::path defaultDataFolder();
std::filesystem::path dataFolder();
void setDataFolder(const std::filesystem::path& folder);

} // namespace plat
