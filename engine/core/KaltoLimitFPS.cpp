/*
 * Applied once at creation; changing the fields afterwards does not by itself alter the frame
 * rate.
 */
#include "engine/core/KaltoLimitFPS.h"

#include "platform/core/World.h"

void KaltoLimitFPS::awake() {
    world().time().targetFrameRate = limitEnabled ? targetFPS : -1;
}
