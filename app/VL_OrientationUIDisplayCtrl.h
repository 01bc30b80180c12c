#pragma once
// Shows only some of the slope-aspect objects: orientationsGO[i] stands for orientations[i].
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"

#include <string>
#include <vector>

class VL_OrientationUIDisplayCtrl : public plat::Component {
public:
    std::vector<plat::Handle<plat::SceneObject>> orientationsGO;
    std::vector<std::string> orientations;

    // Hides every aspect object, then shows those named; unknown names are skipped.
    void displayOnlyOrientations(const std::vector<std::string>& names);
};
