#pragma once
// Tells a caller when the globe has finished streaming tiles: once armed, it counts the frames in
// which no tile work is in flight and runs its one callback on the 31st such frame in a row. Arming
// again replaces a pending callback, which then never runs. Main thread only.
#include "engine/core/KaltoSingleton.h"

#include <functional>
#include <string_view>

class VLK_MapLoadingMonitor : public KaltoSingleton<VLK_MapLoadingMonitor> {
public:
    static constexpr std::string_view kTypeName = "VLK_MapLoadingMonitor";

    using Action = std::function<void()>;

    // Arms the monitor with `callback` and restarts the idle count.
    void callbackOnFinishLoading(Action callback);

    // The tile work in flight this frame: downloads under way, imagery and terrain requests waiting,
    // and the imagery and elevation processors' queues. The tile layer sets it; without it nothing
    // counts as in flight.
    std::function<int()> countWorkInFlight;

    int numberOfFramesWithZeroProcessedRequest = 0;
    int numberofFrameToWaitToConsiderLoadingFinished = 30;
    Action LoadingFinishedCallback;
    bool waitForLoadingFinished = false;

protected:
    void update() override;
};
