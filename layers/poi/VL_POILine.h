#pragma once
// One category row of the POI panel: its icon and label, and whether the category is queried.
// Main thread only.
#include "platform/core/Component.h"
#include "platform/math/MathTypes.h"

#include <cstdint>
#include <memory>
#include <string>

namespace plat {
struct Sprite;
namespace ui {
class Image;
class Text;
} // namespace ui
} // namespace plat

// One POI category, as the scene lists them.
struct VL_POIdata {
    std::shared_ptr<plat::Sprite> icon;
    std::string frenchLabel, englishLabel;
    std::int32_t openPoiServiceID = 0;
    plat::Color color{1, 1, 1, 1};
    float poiSize = 1;
    std::string filterKey, filterValue; // an empty key keeps every feature
};

class VL_POILine : public plat::Component {
public:
    VL_POIdata data;
    // Set by the row template.
    plat::ui::Text* label = nullptr;
    plat::ui::Image* img = nullptr;
    plat::ui::Image* backgroundImg = nullptr;
    bool enabled = false;
    plat::Color enabledColor{0.25f, 0.55f, 0.95f, 1};
    plat::Color disabledColor{1, 1, 1, 1};

    // French label when the UI language is French, else English.
    void Init(const VL_POIdata& record);
    // The row's control: flips the row and recolours its background.
    void toggle();
    void enable(bool on) { enabled = on; }
    bool isEnabled() const { return enabled; }
    std::int32_t getOpenPoiServiceID() const { return data.openPoiServiceID; }
};
