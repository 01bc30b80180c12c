/*
 * Times a jump of the globe's camera by watching its imagery requests drain. start hooks a counter
 * into the request processor, the space key moves the camera and launches the measuring routine,
 * and that routine polls the running and the stacked requests once a frame until they stay quiet.
 */
#include "app/debug/VL_MapLoadingTimeBenchmark.h"

#include "engine/camera/KaltoEarthCamera.h"
#include "engine/geo/VL_Location.h"
#include "engine/requests/RequestProcessor.h"
#include "engine/requests/RequestStack.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/text/DateTime.h"
#include "platform/text/NumberText.h"

void VL_MapLoadingTimeBenchmark::start() {
    if (!requestProcessor) requestProcessor = world().findObjectOfType<RequestProcessor>(true);
    if (RequestProcessor* p = requestProcessor.get()) {
        plat::Handle<VL_MapLoadingTimeBenchmark> self(this);
        // Assignment replaces any action the processor had before. The handle keeps a late call
        // from reaching a destroyed benchmark.
        p->tileLoadedAction = [self] {
            if (self) ++self.get()->loadedTiles;
        };
    }
}

void VL_MapLoadingTimeBenchmark::update() {
    if (world().input().keyDown(plat::Key::Space)) startMeasure();
}

void VL_MapLoadingTimeBenchmark::startMeasure() {
    if (KaltoEarthCamera* cam = world().findObjectOfType<KaltoEarthCamera>()) {
        cam->setCoords(VL_Location(static_cast<float>(kLat), static_cast<float>(kLng), kAltitude,
                                   plat::DateTime::now()));
        cam->setZoom(kZoom);
    }
    loadedTiles = 0;
    // Stopping the earlier run first lets a second key press restart the measure without two
    // routines logging.
    stopRoutine(routine_);
    routine_ = startRoutine(measure());
}

plat::Routine VL_MapLoadingTimeBenchmark::measure() {
    measuring = true;
    co_await plat::secondsRealtime(1.f);
    // The clock starts after the settling second, so that second is not in the reported time,
    // though tiles finished during it are counted.
    const double start = world().realtimeSinceStartup();
    double lastSeen = start;
    for (;;) {
        const double now = world().realtimeSinceStartup();
        const RequestProcessor* p = requestProcessor.get();
        if ((p && p->runningImageRequest > 0) || RequestStack::getStackedImageryRequestNb() > 0)
            lastSeen = now;
        // The quiet half second is part of the result: requests last seen 2 s after the start give
        // a little over 2.5 s. A view that needs no request ends the same way, after half a
        // second.
        if (now - lastSeen > 0.5) break;
        co_await plat::nextFrame();
    }
    co_await plat::nextFrame();
    lastSeconds = world().realtimeSinceStartup() - start;
    plat::logInfo("Map Loaded in : " + plat::floatText(static_cast<float>(lastSeconds)) +
                  "s with : " + std::to_string(loadedTiles) + " tiles");
    measuring = false;
}
