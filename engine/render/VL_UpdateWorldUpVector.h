#pragma once
// Hands the terrain and marker shaders the globe's geometry before every render of its camera, as
// global shader vectors (fourth component 0): "_VL_WorldUpVector" (the camera's ellipsoid target
// point minus the globe centre), "_VL_WorldCenter", "_VL_EllipsoidPoint", "_VL_WorldNorth" (forward
// of the target point) and "_VL_Cameradirection" (up of the globe camera). Sits on the rendering
// camera's object; needs the scene's KaltoEarthCamera (without one nothing is set). Main thread.
#include "platform/core/Component.h"

class VL_UpdateWorldUpVector : public plat::Component {
public:
    // Sets the five vectors now.
    void updateVectors();

protected:
    void onPreRender(plat::Component& camera) override;
};
