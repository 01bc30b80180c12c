#pragma once
// Shares a screenshot of the globe with a short text through the share sheet: one frame later it
// takes the picture and logs "ShareMap", one more frame later it shows the sheet; whatever the
// answer (sent, cancelled, failed) "ShareMapComplete" is logged. Main thread only.
#include "platform/core/Component.h"
#include "platform/device/ShareSheet.h"

#include <memory>

class VL_ShareScreenShot : public plat::Component {
public:
    static constexpr const char* kShareText = "I'm using @vallora";

    std::shared_ptr<plat::ShareSheet> _shareSheet;

    void ShareScreenShotUsingShareSheet();

private:
    plat::Routine shareRoutine(std::shared_ptr<plat::ShareSheet> sheet);
    static plat::Routine showRoutine(std::shared_ptr<plat::ShareSheet> sheet);
};
