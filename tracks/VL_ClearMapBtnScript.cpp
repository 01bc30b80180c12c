/*
 * Links one button to the track visualisation manager, which does the clearing and is asked at
 * each update whether the image shows.
 */
#include "tracks/VL_ClearMapBtnScript.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "tracks/SorvinUserTracksVisualisationManager.h"

void VL_ClearMapBtnScript::clearMap() {
    if (auto* manager = SorvinUserTracksVisualisationManager::Instance()) manager->clearMap();
}

void VL_ClearMapBtnScript::update() {
    auto* image = sceneObject().getComponent<plat::ui::Image>();
    if (!image) return;
    auto* manager = SorvinUserTracksVisualisationManager::Instance();
    // Without a manager the image is disabled too.
    image->setEnabled(manager && manager->anyTrackLoaded());
}
