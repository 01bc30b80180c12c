/*
 * Passes requests from the tutorial and onboarding to the event, service, preference or camera
 * that serves them. Fixes travel through one event shared by all subscribers, while activity and
 * camera requests look up their receiver at each call and allow for its absence.
 */
#include "app/VL_TutorialLinks.h"

#include "app/VL_DisplayOnlyForSportsService.h"

#include "engine/camera/KaltoEarthCamera.h"
#include "engine/geo/VL_Location.h"
#include "platform/core/Event.h"
#include "platform/core/World.h"
#include "platform/storage/Preferences.h"
#include "tracks/VL_ActivityType.h"

namespace tutorial_links {

namespace {

constexpr float kTutorialZoom = 20000.f;

// The fixes until the device-position service carries them.
plat::Event<const std::shared_ptr<VL_Location>&, bool>& locations() {
    // Built on the first call, so listeners can be added during static initialisation of other
    // code too.
    static plat::Event<const std::shared_ptr<VL_Location>&, bool> e;
    return e;
}

} // namespace

ListenerId addLocationListener(LocationListener listener) {
    return locations().addListener(std::move(listener));
}

void removeLocationListener(ListenerId id) {
    locations().removeListener(id);
}

void startGeolocation(std::function<void()> done) {
    if (done) done();
}

void publishLocation(const std::shared_ptr<VL_Location>& fix) {
    // A null fix is dropped here, so subscribers reached this way can dereference the pointer.
    if (fix) locations().invoke(fix, false);
}

void setActivityWithServerId(int serverId) {
    const VL_ActivityTypeService* types = VL_ActivityTypeService::Instance();
    // An unknown id, a missing type list and a missing sports service all end at the stored
    // preference below.
    if (VL_ActivityTypePtr type = types ? types->getActivityTypeWithId(serverId) : nullptr)
        if (VL_DisplayOnlyForSportsService* sports = VL_DisplayOnlyForSportsService::Instance()) {
            sports->setActivity(std::move(type)); // also stores its id
            return;
        }
    // A scene without the activity list (the tutorial's own): stored for the map, which restores it.
    plat::Preferences::setInt(VL_DisplayOnlyForSportsService::kActivityTypeIDKey, serverId);
}

bool moveGlobeTo(const VL_Location& fix) {
    auto* cam = plat::World::current().findObjectOfType<KaltoEarthCamera>();
    // Without a camera nothing has been changed yet, and the caller learns it from the result.
    if (!cam) return false;
    cam->setCoords(fix);
    cam->setBearing(0);
    cam->setCameraXRotation(0);
    cam->setZoom(kTutorialZoom);
    cam->setRotationTargetAltitude(fix.altitude);
    return true;
}

} // namespace tutorial_links
