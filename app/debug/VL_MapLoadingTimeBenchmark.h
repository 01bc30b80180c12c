#pragma once
// Measures how long the globe takes to load a fixed view: the space key jumps to it (45.848934 N,
// 6.214209 E, 550 m, zoom 2000) and, once no imagery has been downloading or waiting for more than
// half a second (after a second of settling), the log gets "Map Loaded in : <s>s with : <n> tiles",
// n counting the imagery requests finished since the jump. Terrain still in flight does not count:
// the measure is the imagery's. A developer aid; main thread only.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

class RequestProcessor;

class VL_MapLoadingTimeBenchmark : public plat::Component {
public:
    static constexpr double kLat = 45.848934, kLng = 6.214209;
    static constexpr float kAltitude = 550, kZoom = 2000;

    plat::Handle<RequestProcessor> requestProcessor;
    int loadedTiles = 0;
    bool measuring = false;
    double lastSeconds = -1; // the last reported time, -1 before one

    // What the space key does.
    void startMeasure();

protected:
    void start() override;
    void update() override;

private:
    plat::Routine measure();
    plat::RoutineHandle routine_;
};
