#pragma once
// A small spinner on the map, shown exactly while tile downloads run.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"

class RequestProcessor;

class KaltoTileRequestSpinnerHandler : public plat::Component {
public:
    plat::Handle<plat::SceneObject> spinner;
    plat::Handle<RequestProcessor> reqP; // the scene's request processor (looked up when unset)

protected:
    void update() override;
};
