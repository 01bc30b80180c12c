#pragma once
// What the first-use tutorial and the onboarding pages ask of the rest of the app: the device
// position's fixes, starting positioning, the current activity, and the globe camera's move to a
// fix. Kept in one place so that the two controllers read as their behaviour. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>

class VL_Location;

namespace tutorial_links {

using LocationListener = std::function<void(const std::shared_ptr<VL_Location>&, bool)>;
using ListenerId = std::uint64_t;

// Subscribes to every new device position; the id removes the subscription.
ListenerId addLocationListener(LocationListener listener);
void removeLocationListener(ListenerId id);
// Asks for the location permission when needed and starts the position updates.
void startGeolocation(std::function<void()> done);
// Hands a fix to the subscribers (the device-position bridge, and tests).
void publishLocation(const std::shared_ptr<VL_Location>& fix);

// The activity with that server id becomes the current one and is stored ("ActivityTypeID"), also
// where the scene has no activity list: the map restores it.
void setActivityWithServerId(int serverId);

// The globe camera of the loaded scenes (never created here) looks at the fix from 20 km with
// bearing 0 and no tilt, its pivot at the fix's altitude. False when there is no globe camera.
bool moveGlobeTo(const VL_Location& fix);

} // namespace tutorial_links
