#pragma once
// Moves its object to the first place among its siblings (drawn behind them) when it starts.
#include "platform/core/Component.h"
#include "platform/math/Transform.h"

class VL_SetFirstSibling : public plat::Component {
protected:
    void start() override { transform().setAsFirstSibling(); }
};
