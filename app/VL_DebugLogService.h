#pragma once
// Debug aid: key L adds a "test" line to the in-memory log, key O writes the whole log to the
// platform log.
#include "platform/core/Component.h"

class VL_DebugLogService : public plat::Component {
protected:
    void update() override;
};
