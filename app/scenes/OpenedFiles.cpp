/*
 * Passes an airspace text handed to the program on to the airspace controller. It returns false
 * with a log line when the name or the read fails, and without one when there is no controller.
 */
#include "app/scenes/OpenedFiles.h"

#include "layers/airspace/OpenAirToGeoJsonConverter.h"
#include "layers/airspace/VL_AirspaceCtrl.h"
#include "platform/core/Log.h"
#include "platform/storage/Files.h"

#include <filesystem>

namespace vallora {

bool openFileWithTheApp(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    if (name.find("txt") == std::string::npos) {
        plat::logWarningF("Opened item \"{}\" is not an airspace file; not handled", path);
        return false;
    }
    auto text = plat::readTextFile(path, AirspaceConverter::OpenAirToGeoJsonConverter::kMaxContentBytes);
    if (!text) {
        plat::logErrorF("Airspace file not opened: {}", text.error().message);
        return false;
    }
    // Null while no airspace controller exists, so the map scene has to be loaded first.
    VL_AirspaceCtrl* ctrl = VL_AirspaceCtrl::Instance();
    if (!ctrl) return false;
    plat::logInfoF("Importing airspaces from {}", path);
    ctrl->updateAirspaceFiles(*text);
    return true;
}

} // namespace vallora
