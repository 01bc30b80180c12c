/*
 * Passes imported OpenAir text through the converter and hands the resulting collection to each
 * airspace file, then redraws or clears the volumes on request. Importing and displaying both
 * begin with hideAllAirspaces, which empties the shared list of instantiated volumes. Importing
 * alone draws nothing here; DisplayAirSpaces asks each file to draw itself.
 */
#include "layers/airspace/VL_AirspaceCtrl.h"

#include "layers/airspace/OpenAirToGeoJsonConverter.h"
#include "layers/airspace/VL_AirspaceFile.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/storage/Preferences.h"

void VL_AirspaceCtrl::awake() {
    if (plat::Preferences::hasKey(kAirspacePref)) plat::Preferences::setInt(kButtonEnabledPref, 0);
}

void VL_AirspaceCtrl::updateAirspaceFiles(std::string_view openAirFileContent) {
    const AirspaceConverter::OpenAirToGeoJsonConverter converter;
    const nlohmann::ordered_json collection =
        converter.ConvertToGeoJson(converter.ParseOpenAir(openAirFileContent, false));
    // A summary, not the document: a national file converts to megabytes of text.
    plat::logInfoF("Airspace file converted: {} airspaces from {} bytes", collection["features"].size(),
                   openAirFileContent.size());
    initFromAirspacesFromGeoJson(collection);
}

void VL_AirspaceCtrl::initFromAirspacesFromGeoJson(const nlohmann::ordered_json& collection) {
    // The volumes of the previous files go first, so an import never shows them twice.
    hideAllAirspaces();
    for (const auto& file : airspaceFiles)
        if (file) file->initFromGeojson(collection, file->AirspaceClassName);
}

void VL_AirspaceCtrl::DisplayAirSpaces() {
    hideAllAirspaces();
    for (const auto& file : airspaceFiles)
        if (file) file->DisplayAirSpaces();
    if (plat::SceneObject* screen = AirSpaceConfigScreen.get()) screen->setActive(false);
}

void VL_AirspaceCtrl::hideAllAirspaces() {
    // Raised before the volumes are removed, even when the list is empty, so draws scheduled
    // earlier can tell that they are out of date.
    ++drawGeneration_;
    for (const auto& h : instantiatedAirspaces)
        if (plat::SceneObject* o = h.get()) {
            // Deactivating first hides the volume at once, whenever the destruction itself takes
            // effect. Handles whose object is already gone are skipped.
            o->setActive(false);
            plat::destroy(o);
        }
    instantiatedAirspaces.clear();
}

void VL_AirspaceCtrl::showAirSpaceConfigScreen() {
    if (plat::SceneObject* screen = AirSpaceConfigScreen.get()) screen->setActive(true);
}

std::vector<std::string> VL_AirspaceCtrl::getAirspaceClassNames() const {
    std::vector<std::string> names;
    for (const auto& file : airspaceFiles) {
        if (!file || file->isOther()) continue;
        names.push_back(file->AirspaceClassName);
        names.insert(names.end(), file->alternativeClassNames.begin(), file->alternativeClassNames.end());
    }
    return names;
}
