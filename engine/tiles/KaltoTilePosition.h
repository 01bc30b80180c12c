#pragma once
// The place of an object on the globe, kept as a double-precision offset from the globe's centre.
// Its engine position is always derived from that offset and the globe's current position, so it
// stays right when the floating origin moves the globe. Main thread only.
//
// At creation (awake) it subscribes to the scene's KaltoTilePositionUpdater, which must already
// exist; it unsubscribes when destroyed (pooling does not destroy it, so pooled tiles stay subscribed).
#include "engine/core/Vector3d.h"
#include "platform/core/Component.h"

class KaltoTilePositionUpdater;

class KaltoTilePosition : public plat::Component {
public:
    // Offset from the globe's centre in engine axes and units; for a tile its south-west corner.
    Vector3d positionFromWorldCenter{0.0, 0.0, 0.0};

    // Stores the offset and places the object at once.
    void setPosition(double x, double y, double z);
    const Vector3d& getPosition() const { return positionFromWorldCenter; }

    // Engine position = float(globePosition + offset), the sum taken in double precision.
    void updatePos();
    // The same with the globe position already read (re-placing many objects at once).
    void updatePos(const Vector3d& globePosition);

    // Subscribes to the registered updater (once more: duplicates are kept). Logs when none exists.
    void forceSubscribeForUpdate();

protected:
    void awake() override;
    void onDestroy() override;

private:
    // The updater this object subscribed to; a destroyed one reads as absent.
    plat::Handle<KaltoTilePositionUpdater> updater_;
};
