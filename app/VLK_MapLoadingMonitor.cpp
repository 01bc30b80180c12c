/*
 * Waits for a run of idle frames before reporting that loading is over, since work can drop to
 * zero for a moment between two batches. callbackOnFinishLoading arms the wait, and update counts
 * idle frames, starting again from zero whenever countWorkInFlight reports work. tileWorkInFlight
 * adds up the request stack, the running requests and both processors' queues; a processor or
 * request handler that does not exist adds nothing.
 */
#include "app/VLK_MapLoadingMonitor.h"

#include "engine/imagery/KaltoImageryProcessor.h"
#include "engine/requests/RequestProcessor.h"
#include "engine/requests/RequestStack.h"
#include "engine/terrain/KaltoElevationProcessor.h"

#include <algorithm>

int VLK_MapLoadingMonitor::tileWorkInFlight() {
    std::size_t n = RequestStack::getStackedImageryRequestNb() + RequestStack::getStackedTerrainRequestNb();
    // Each counter is clamped on its own, so a negative one cannot hide the other's work: -1 and 3
    // count as 3, not 2.
    if (const RequestProcessor* requests = RequestProcessor::Instance())
        n += static_cast<std::size_t>(std::max(requests->runningImageRequest, 0) +
                                      std::max(requests->runningTerrainRequest, 0));
    if (const KaltoImageryProcessor* imagery = KaltoImageryProcessor::registered())
        n += imagery->pendingCount();
    if (const KaltoElevationProcessor* elevation = KaltoElevationProcessor::registered())
        n += elevation->elevationQueue.size() + elevation->inFlightCount();
    return static_cast<int>(n);
}

void VLK_MapLoadingMonitor::callbackOnFinishLoading(Action callback) {
    LoadingFinishedCallback = std::move(callback);
    numberOfFramesWithZeroProcessedRequest = 0;
    waitForLoadingFinished = true;
}

void VLK_MapLoadingMonitor::update() {
    if (!waitForLoadingFinished) return;
    const int inFlight = countWorkInFlight ? countWorkInFlight() : 0;
    if (inFlight == 0)
        ++numberOfFramesWithZeroProcessedRequest;
    else
        numberOfFramesWithZeroProcessedRequest = 0;
    if (numberOfFramesWithZeroProcessedRequest > numberofFrameToWaitToConsiderLoadingFinished) {
        waitForLoadingFinished = false;
        // Taken out first: the callback may arm the monitor again.
        Action callback = std::move(LoadingFinishedCallback);
        // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
        LoadingFinishedCallback = nullptr;
        if (callback) callback();
    }
}
