#pragma once
// The terrain-analysis menu and its map button: three toggles (slope steepness, flat terrain, slope
// aspects), and highlights that show every frame which of them are on. Main thread only.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace plat {
class SceneObject;
}

class VL_TerrainAnalysisToolMenuCtrl : public plat::Component {
public:
    plat::Handle<plat::SceneObject> avalancheBackground;
    plat::Handle<plat::SceneObject> flatBackground;
    plat::Handle<plat::SceneObject> orientationBackground;

    // Slope shading off when on, else on.
    void toggleAvalancheDisplay();
    // Flat-terrain shading off when on, else on.
    void toggleFlatsDisplay();
    // Every aspect on when none is, else every aspect off.
    void toggleOrientations();

protected:
    void update() override;
};

class VL_TerrainAnalysisMapBtnCtrl : public plat::Component {
public:
    plat::Handle<plat::SceneObject> flatHighlight;
    plat::Handle<plat::SceneObject> orient_Highlight;
    plat::Handle<plat::SceneObject> avalanche_Highlight;

protected:
    void update() override;
};
