// Records a fast scripted walk into the recording file given as argument until it is killed.
#include "platform/device/GeoLocationUtils.h"
#include "platform/device/SimPositionSource.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    using plat::GeoLocationUtils;
    // A fix every second of source time, replayed 20,000 times faster.
    GeoLocationUtils::setSource(plat::scriptedWalk(45.9, 6.87, 1000, {{0.f, 1.5f, 1'000'000, 0.01f}}, 1.0, 0),
                                20000.0);
    GeoLocationUtils::startService(argv[1]);
    GeoLocationUtils::startTrackRecord();
    std::printf("recording\n");
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}
