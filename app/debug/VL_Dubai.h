#pragma once
// A test scene's aid: puts one instance of a gate template on the globe as a 3D marker. Main thread
// only.
#include "platform/core/Component.h"

#include <string>

class KaltoMarker;

class VL_Dubai : public plat::Component {
public:
    static constexpr float kLatitude = 25.072252f;
    static constexpr float kLongitude = 55.126945f;

    std::string gate;              // the template to instantiate
    KaltoMarker* marker = nullptr; // the 3D marker made at start; none for an unknown template

protected:
    void start() override;
};
