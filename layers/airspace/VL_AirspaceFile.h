#pragma once
// One airspace class of the airspace layer: its file in the save store (the class's GeoJSON
// features), the toggle that shows it and the material its volumes are drawn with. Filled by the
// scene; main thread only.
#include "platform/core/Handle.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ValloraLoadingMessage;
class VL_AirspaceCtrl;
namespace plat {
class Material;
namespace ui {
class Toggle;
}
} // namespace plat

class VL_AirspaceFile : public std::enable_shared_from_this<VL_AirspaceFile> {
public:
    // The class name of the catch-all file (any letter case).
    static constexpr std::string_view kOtherClassName = "OTHER";
    static constexpr float kDrawDelaySeconds = 0.5f;
    // What "GND" and the like stand for as a top, and what an unlimited top is drawn at.
    static constexpr float kGroundTopMetres = 4000.f;
    static constexpr float kUnlimitedMetres = 10000.f;

    std::string AirspaceClassName; // the class, and the key of its file
    plat::Handle<plat::ui::Toggle> toggle;
    std::vector<std::string> alternativeClassNames;
    std::shared_ptr<plat::Material> material;
    std::optional<nlohmann::ordered_json> data; // the class document, none until loaded
    plat::Handle<ValloraLoadingMessage> loadingMessage;
    std::string saveSubfolder = "Airspaces";

    bool isOther() const;

    // Files the features of `collection` that belong to `className` (for "OTHER": those that no
    // other class names), replaces the stored file with them, even with none, and draws the class.
    void initFromGeojson(const nlohmann::ordered_json& collection, const std::string& className);
    // Shows the spinner, then after kDrawDelaySeconds builds the class's volumes when its toggle is
    // on, and hides the spinner in every case. A draw that the controller's hideAllAirspaces
    // overtook in the meantime builds nothing.
    void DisplayAirSpaces();
    // Loads `data` from the save store; it stays none without a readable file (logged).
    void downloadAndParseData();
    // One volume per feature whose base lies in the altitude filter's range, bounds included. A
    // feature without readable limits is skipped with a log line; the others still build.
    void instantiateAirspaces();

    // Metres of a limit text: "GND", "AGL", "SFC" 0 (4000 as a top), "FL95" flight levels, "UNL"
    // 10000, feet ("3500FT", "3500FT MSL", "4500FT AMSL") and metres ("2000 M", "2500M AMSL").
    // None when no number can be read.
    static std::optional<float> getAltitudeFromString(std::string_view altitudeLevel, bool isTop);

private:
    VL_AirspaceCtrl* controller() const;
};
