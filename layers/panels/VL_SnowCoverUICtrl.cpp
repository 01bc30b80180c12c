/*
 * Connects the panel's checkbox and altitude cover to the slope visualisation service. Showing the
 * panel derives the automatic mode from the camera's position and overwrites the checkbox; after
 * that a user's click flows the other way, from checkbox to service. The stored altitude is handed
 * over once, at start. The checkbox, the service and the cover are each optional, and a missing
 * one does not stop the others from being updated.
 */
#include "layers/panels/VL_SnowCoverUICtrl.h"

#include "engine/camera/KaltoEarthCamera.h"
#include "engine/geo/KaltoGeoBounds.h"
#include "engine/geo/VL_Location.h"
#include "layers/VL_SlopeVisualisationService.h"
#include "layers/panels/PanelDoubleTap.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Toggle.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Built on first use and shared by all later calls. Each box is given as north, west, south, east,
// which become its north-west and south-east corners; swapping two of the numbers would still
// compile.
const std::vector<KaltoGeoBounds>& snowRegions() {
    static const std::vector<KaltoGeoBounds> regions = [] {
        auto box = [](float n, float w, float s, float e) {
            return KaltoGeoBounds(std::make_shared<VL_Location>(n, w, 0.f),
                                  std::make_shared<VL_Location>(s, e, 0.f), 0.f, 50000.f);
        };
        return std::vector<KaltoGeoBounds>{
            box(48.233814f, 5.298942f, 42.984398f, 16.424397f),    // Alps
            box(43.878098f, -2.252197f, 41.72213f, 3.356323f),     // Pyrenees
            box(49.82381f, -127.08984f, 34.107258f, -116.586914f), // western North America
        };
    }();
    return regions;
}

} // namespace

bool VL_SnowCoverUICtrl::inSnowRegion(double lat, double lng) {
    // The position is narrowed to float, the precision the boxes are given in. For example,
    // latitude 46, longitude 7 falls in the first box, while latitude 52 lies north of all three.
    const VL_Location here(static_cast<float>(lat), static_cast<float>(lng), 0.f);
    for (const KaltoGeoBounds& region : snowRegions())
        if (region.isInBounds(here)) return true;
    return false;
}

void VL_SnowCoverUICtrl::start() {
    vl_panels::setDoubleTap(world(), false);
    updateSnowCoverAltitudeDisplay();
    enableSnowCoverIfInBounds();
}

void VL_SnowCoverUICtrl::onEnable() {
    vl_panels::setDoubleTap(world(), false);
    enableSnowCoverIfInBounds();
}

void VL_SnowCoverUICtrl::onDisable() {
    vl_panels::setDoubleTap(world(), true);
}

void VL_SnowCoverUICtrl::updateSnowCoverAltitudeDisplay() {
    const float altitude = plat::Preferences::getFloat(kSnowcoverAltitudeKey, 1000.f);
    // A stored value no int holds is left aside rather than converted out of range.
    if (!std::isfinite(altitude) || std::fabs(altitude) > 1e9f) return;
    if (VL_SlopeVisualisationService* slope = VL_SlopeVisualisationService::Instance())
        slope->setSnowCoverAltitude(static_cast<int>(altitude));
}

void VL_SnowCoverUICtrl::enableSnowCoverIfInBounds() {
    // Looked up, not made: without a globe camera there is no position to judge.
    const KaltoEarthCamera* earth = world().findObjectOfType<KaltoEarthCamera>();
    if (!earth) return;
    const bool inside = inSnowRegion(earth->getLat(), earth->getLng());
    // Set without notifying, because the service is given the same value directly on the next
    // lines.
    if (plat::ui::Toggle* box = automaticSnowCoverCheckbox.get()) box->setIsOnWithoutNotify(inside);
    if (VL_SlopeVisualisationService* slope = VL_SlopeVisualisationService::Instance())
        slope->setAutomaticSnowcoverMode(inside);
    // The cover follows the automatic mode: active while the snow line is automatic, inactive when
    // the fixed altitude applies.
    if (plat::SceneObject* cover = hideAltitudeInput.get()) cover->setActive(inside);
}

// The user's choice holds only until the panel is enabled again, when enableSnowCoverIfInBounds
// replaces it with the regional default.
void VL_SnowCoverUICtrl::toggleAutoSnowCover() {
    const plat::ui::Toggle* box = automaticSnowCoverCheckbox.get();
    if (!box) return;
    if (VL_SlopeVisualisationService* slope = VL_SlopeVisualisationService::Instance())
        slope->setAutomaticSnowcoverMode(box->isOn());
    if (plat::SceneObject* cover = hideAltitudeInput.get()) cover->setActive(box->isOn());
}
