#include "tracks/KaltoUserMarkerDisplay.h"

#include "engine/geo/VL_Location.h"
#include "layers/features/KaltoMapFeaturesService.h"
#include "layers/features/KaltoMarker.h"
#include "platform/core/World.h"
#include "platform/device/LocationService.h"
#include "platform/input/Input.h"
#include "tracks/KaltoGeolocationService.h"

#include <cmath>

float circularAverageOf(const float* angles, std::size_t count, std::size_t stride) {
    if (count == 0) return 0;
    float x = 0, y = 0;
    for (std::size_t i = 0; i < count; i += stride) {
        x += std::cos(angles[i] * 0.017453292f);
        y += std::sin(angles[i] * 0.017453292f);
    }
    return std::fmod(std::atan2(y, x) * 57.29578f + 360.f, 360.f);
}

float KaltoUserMarkerDisplay::NormalizeHeading(float heading) {
    return std::fmod(heading + 360.f, 360.f);
}

void KaltoUserMarkerDisplay::start() {
    if (KaltoGeolocationService* geo = KaltoGeolocationService::Instance()) {
        plat::Handle<KaltoUserMarkerDisplay> self(this);
        listenerId_ = geo->addEventListener([self](std::shared_ptr<VL_Location> fix, bool background) {
            if (KaltoUserMarkerDisplay* d = self.get()) d->updateMarker(std::move(fix), background);
        });
        listening_ = true;
    }
    world().input().setCompassEnabled(true);
    plat::LocationService::shared().start();
}

void KaltoUserMarkerDisplay::onDestroy() {
    if (!listening_) return;
    if (KaltoGeolocationService* geo = KaltoGeolocationService::Instance())
        geo->removeEventListener(listenerId_);
}

void KaltoUserMarkerDisplay::enableMarkerDisplay(bool enabled) {
    KaltoMarker* m = marker.get();
    if (!m) return;
    if (enabled)
        m->show();
    else
        m->hide();
}

void KaltoUserMarkerDisplay::updateMarker(std::shared_ptr<VL_Location> fix,
                                          bool dataReceivedWhileInBackground) {
    if (dataReceivedWhileInBackground || !fix) return;
    if (firstUpdate || !marker) {
        KaltoMapFeaturesService* features = KaltoMapFeaturesService::Instance();
        if (!features) return;
        marker = features->addMarker(sprite, 0, 0, 0, 1, 1, KaltoMarkerDisplayMode::EllipsoidTangent, true);
        firstUpdate = false;
    }
    KaltoMarker* m = marker.get();
    if (!m) return;
    m->setCoords(fix->lat, fix->lng, fix->altitude, true);
    m->setHeading(fix->bearing);
}

void KaltoUserMarkerDisplay::update() {
    KaltoMarker* m = marker.get();
    if (!enableHeading || !m) return;
    const plat::Input& input = world().input();
    if (input.compassHeadingAccuracy() >= 0)
        headingValues.push_back(NormalizeHeading(input.compassTrueHeading()));
    while (headingValues.size() > kMaxHeadingValues)
        headingValues.pop_front();
    m->setHeading(CalculateCircularAverage(headingValues));
}
