#include "layers/VL_SlopeVisualisationService.h"

#include "platform/render/Shader.h"
#include "platform/storage/Preferences.h"

void VL_SlopeVisualisationService::enableSnowCover() {
    snowCoverEnabled_ = true;
    plat::Shader::setGlobalInt("_VL_SnowSim", 1);
}

void VL_SlopeVisualisationService::disableSnowCover() {
    snowCoverEnabled_ = false;
    plat::Shader::setGlobalInt("_VL_SnowSim", 0);
}

void VL_SlopeVisualisationService::setSnowCoverAltitude(int metres) {
    snowCoverAltitude_ = metres;
    plat::Shader::setGlobalInt("_VL_SnowCoverAltitude", metres);
}

void VL_SlopeVisualisationService::setAutomaticSnowcoverMode(bool on) {
    automaticSnowCover_ = on;
    plat::Shader::setGlobalInt("_VL_AutoSnowCover", on ? 1 : 0);
    plat::Preferences::setInt(kAutoSnowCoverKey, on ? 1 : 0);
}

void VL_SlopeVisualisationService::enableSlopes() {
    slopeBlend_ = 0.4f;
    plat::Shader::setGlobalFloat("_VL_SlopeBlendCoefficient", slopeBlend_);
}

void VL_SlopeVisualisationService::disableSlopes() {
    slopeBlend_ = 0;
    plat::Shader::setGlobalFloat("_VL_SlopeBlendCoefficient", slopeBlend_);
}

void VL_SlopeVisualisationService::enableFlatTerrain() {
    flatOpacity_ = 0.5f;
    plat::Shader::setGlobalFloat("_VL_flatTerrainOpacity", flatOpacity_);
}

void VL_SlopeVisualisationService::disableFlatTerrain() {
    flatOpacity_ = 0;
    plat::Shader::setGlobalFloat("_VL_flatTerrainOpacity", flatOpacity_);
}

void VL_SlopeVisualisationService::setOrient(std::string_view orientation, bool on) {
    for (std::size_t i = 0; i < orientations.size(); ++i)
        if (orientations[i] == orientation) {
            orient_[i] = on;
            plat::Shader::setGlobalFloat("_VL_orient" + std::string(orientation), on ? 1.f : 0.f);
        }
}

void VL_SlopeVisualisationService::enableOrient(std::string_view orientation) {
    setOrient(orientation, true);
}

void VL_SlopeVisualisationService::disableOrient(std::string_view orientation) {
    setOrient(orientation, false);
}

bool VL_SlopeVisualisationService::isOrientEnabled(std::string_view orientation) const {
    for (std::size_t i = 0; i < orientations.size(); ++i)
        if (orientations[i] == orientation) return orient_[i];
    return false;
}

void VL_SlopeVisualisationService::toggleOrient(std::string_view orientation) {
    setOrient(orientation, !isOrientEnabled(orientation));
}

void VL_SlopeVisualisationService::enableAllOrient() {
    for (std::string_view o : orientations)
        enableOrient(o);
}

void VL_SlopeVisualisationService::disableAllOrient() {
    for (std::string_view o : orientations)
        disableOrient(o);
}

std::vector<std::string> VL_SlopeVisualisationService::getActiveOrient() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < orientations.size(); ++i)
        if (orient_[i]) out.emplace_back(orientations[i]);
    return out;
}
