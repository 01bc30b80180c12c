#pragma once
// The airspace layer: converts imported OpenAir files, files their airspaces by class into the
// save store, and draws the classes that are switched on whose base altitude lies within the
// settings screen's range. Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "platform/core/Handle.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class VL_AirspaceFile;
namespace plat::ui {
class RangeSlider;
}

class VL_AirspaceCtrl : public KaltoSingleton<VL_AirspaceCtrl> {
public:
    static constexpr std::string_view kTypeName = "VL_AirspaceCtrl";
    static constexpr const char* kAirspacePref = "airspace";
    static constexpr const char* kButtonEnabledPref = "airspace_btn_enabled";

    std::vector<std::shared_ptr<VL_AirspaceFile>> airspaceFiles; // in scene order
    plat::Handle<plat::SceneObject> AirSpaceConfigScreen;
    plat::Handle<plat::ui::RangeSlider> altitudeFilter; // whole metres of base altitude
    std::vector<plat::Handle<plat::SceneObject>> instantiatedAirspaces;

    // Converts the OpenAir text and files every class (the volumes shown before are cleared).
    void updateAirspaceFiles(std::string_view openAirFileContent);
    void initFromAirspacesFromGeoJson(const nlohmann::ordered_json& collection);
    // The settings screen's display action: clears the volumes, draws every class, closes the screen.
    void DisplayAirSpaces();
    void hideAllAirspaces();
    void showAirSpaceConfigScreen();
    // The class names and alternative names of every file but "OTHER", in order.
    std::vector<std::string> getAirspaceClassNames() const;

    // Bumped by hideAllAirspaces: a class draw scheduled before it builds nothing.
    std::uint64_t drawGeneration() const { return drawGeneration_; }

protected:
    void awake() override;

private:
    std::uint64_t drawGeneration_ = 0;
};
