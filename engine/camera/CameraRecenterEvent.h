#pragma once
// Raised by the floating origin after it moved the globe: the argument is the shift, i.e. the
// camera's engine position before the shift. Listeners move what they place from double
// coordinates so that the camera ends up at the engine origin.
#include "platform/core/Event.h"
#include "platform/math/MathTypes.h"

class CameraRecenterEvent : public plat::Event<plat::Vector3> {};
