#include "app/VLK_MapLoadingMonitor.h"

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
        LoadingFinishedCallback = nullptr;
        if (callback) callback();
    }
}
