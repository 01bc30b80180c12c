/*
 * Turns each shading switch into a write of a named shader global, and each query into a read of
 * the same name. Creation resets them all through awake. Slopes also drive the map legend, which
 * records the wish and does not call back, so the two services cannot loop. Aspect calls go
 * through setOrient and isOrientEnabled, which filter the names.
 */
#include "layers/VL_SlopeVisualisationService.h"

#include "layers/VL_MapLegendService.h"
#include "platform/render/Shader.h"
#include "platform/storage/Preferences.h"

#include <algorithm>

namespace {

// The match is exact and case-sensitive: "NW" is found, "nw" is not.
bool isAspect(std::string_view name) {
    const auto& all = VL_SlopeVisualisationService::orientations;
    return std::find(all.begin(), all.end(), name) != all.end();
}

// Builds the global's name from the prefix, so "NE" gives "_VL_orientNE".
std::string orientGlobal(std::string_view aspect) {
    return VL_SlopeVisualisationService::kOrientPrefix + std::string(aspect);
}

void showSlopeLegend(bool on) {
    if (VL_MapLegendService* legend = VL_MapLegendService::Instance()) legend->displaySlopeLegend(on);
}

} // namespace

// Needs no instance. Each global is written with the same type, int or float, that its setter
// uses.
void VL_SlopeVisualisationService::resetShaderGlobals() {
    plat::Shader::setGlobalFloat(kSlopeBlend, 0.f);
    plat::Shader::setGlobalInt(kTerrainGrid, 0);
    plat::Shader::setGlobalInt(kSnowSim, 0);
    plat::Shader::setGlobalInt(kSnowCoverAltitude, kDefaultSnowCoverAltitude);
    // Written directly and not through setAutomaticSnowcoverMode, so the reset leaves the stored
    // preference as it was.
    plat::Shader::setGlobalInt(kAutoSnowCover, 0);
    plat::Shader::setGlobalFloat(kFlatOpacity, 0.f);
    for (std::string_view o : orientations)
        plat::Shader::setGlobalFloat(orientGlobal(o), 0.f);
}

void VL_SlopeVisualisationService::awake() {
    resetShaderGlobals();
}

void VL_SlopeVisualisationService::enableSnowCover() {
    plat::Shader::setGlobalInt(kSnowSim, 1);
}

void VL_SlopeVisualisationService::disableSnowCover() {
    plat::Shader::setGlobalInt(kSnowSim, 0);
}

bool VL_SlopeVisualisationService::isSnowCoverEnabled() const {
    // Read as the stored number: a float global of 1.5 is not "1".
    const plat::ShaderValue* v = plat::Shader::globalValue(plat::Shader::propertyToID(kSnowSim));
    // A global without a value reads as off.
    if (!v) return false;
    // The value may be held as an int or a float; int 1 and float 1.0 both count as on, and a
    // value of another type counts as off.
    if (const int* i = std::get_if<int>(v)) return *i == 1;
    if (const float* f = std::get_if<float>(v)) return *f == 1.f;
    return false;
}

void VL_SlopeVisualisationService::setSnowCoverAltitude(int metres) {
    plat::Shader::setGlobalInt(kSnowCoverAltitude, metres);
}

int VL_SlopeVisualisationService::snowCoverAltitude() const {
    return plat::Shader::getGlobalInt(kSnowCoverAltitude);
}

// The global takes effect for the shader now, while the preference keeps the choice beyond the
// next reset.
void VL_SlopeVisualisationService::setAutomaticSnowcoverMode(bool on) {
    plat::Shader::setGlobalInt(kAutoSnowCover, on ? 1 : 0);
    plat::Preferences::setInt(kAutoSnowCoverKey, on ? 1 : 0);
}

bool VL_SlopeVisualisationService::automaticSnowcoverMode() const {
    return plat::Shader::getGlobalInt(kAutoSnowCover) == 1;
}

void VL_SlopeVisualisationService::enableSlopes(bool withLegend) {
    plat::Shader::setGlobalFloat(kSlopeBlend, kSlopeBlendOn);
    // Without the flag the legend is left as it is, not hidden.
    if (withLegend) showSlopeLegend(true);
}

void VL_SlopeVisualisationService::disableSlopes() {
    plat::Shader::setGlobalFloat(kSlopeBlend, 0.f);
    showSlopeLegend(false);
}

bool VL_SlopeVisualisationService::isSlopesEnabled() const {
    // Tests for above zero rather than for kSlopeBlendOn, so a blend of 0.1 set elsewhere also
    // counts as on.
    return plat::Shader::getGlobalFloat(kSlopeBlend) > 0.f;
}

void VL_SlopeVisualisationService::enableTerrainGrid() {
    plat::Shader::setGlobalInt(kTerrainGrid, 1);
}

void VL_SlopeVisualisationService::disableTerrainGrid() {
    plat::Shader::setGlobalInt(kTerrainGrid, 0);
}

bool VL_SlopeVisualisationService::isTerrainGridEnabled() const {
    return plat::Shader::getGlobalInt(kTerrainGrid) == 1;
}

void VL_SlopeVisualisationService::enableFlatTerrain() {
    plat::Shader::setGlobalFloat(kFlatOpacity, kFlatOpacityOn);
}

void VL_SlopeVisualisationService::disableFlatTerrain() {
    plat::Shader::setGlobalFloat(kFlatOpacity, 0.f);
}

bool VL_SlopeVisualisationService::isFlatTerrainEnabled() const {
    return plat::Shader::getGlobalFloat(kFlatOpacity) > 0.f;
}

// All aspect writes pass here, so an unknown name never creates a stray global.
void VL_SlopeVisualisationService::setOrient(std::string_view orientation, bool on) {
    if (isAspect(orientation)) plat::Shader::setGlobalFloat(orientGlobal(orientation), on ? 1.f : 0.f);
}

void VL_SlopeVisualisationService::enableOrient(std::string_view orientation) {
    setOrient(orientation, true);
}

void VL_SlopeVisualisationService::disableOrient(std::string_view orientation) {
    setOrient(orientation, false);
}

bool VL_SlopeVisualisationService::isOrientEnabled(std::string_view orientation) const {
    // The name is checked first, so no global is read for an unknown one.
    return isAspect(orientation) && plat::Shader::getGlobalFloat(orientGlobal(orientation)) > 0.f;
}

// An unknown name reads as off and goes to enableOrient, where setOrient drops it.
void VL_SlopeVisualisationService::toggleOrient(std::string_view orientation) {
    if (isOrientEnabled(orientation))
        disableOrient(orientation);
    else
        enableOrient(orientation);
}

void VL_SlopeVisualisationService::enableAllOrient() {
    for (std::string_view o : orientations)
        enableOrient(o);
}

void VL_SlopeVisualisationService::disableAllOrient() {
    for (std::string_view o : orientations)
        disableOrient(o);
}

// Walks the fixed list, so the result does not depend on the order of switching: "SE" enabled
// before "N" still gives N, SE. The strings are copies the caller owns.
std::vector<std::string> VL_SlopeVisualisationService::getActiveOrient() const {
    std::vector<std::string> out;
    for (std::string_view o : orientations)
        if (isOrientEnabled(o)) out.emplace_back(o);
    return out;
}
