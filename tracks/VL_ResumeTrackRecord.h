#pragma once
// Recovery at the map's start: one second in, when no record runs and an unfinished record is on
// disk (the recording file, or a record kept aside after its save failed), asks whether to resume,
// save or delete it. Main thread only.
#include "platform/core/Component.h"

class VL_ResumeTrackRecord : public plat::Component {
public:
    static constexpr float kDelaySeconds = 1.f;

    // The check itself (the start schedules it).
    void checkForUnfinishedRecord();

protected:
    void start() override;
};
