#pragma once
// Re-places every positioned object of the scene after the globe moved (a floating-origin shift)
// or after a tile mesh changed. One per scene; it must exist before the first positioned object is
// created. Main thread only.
#include "engine/core/Vector3d.h"
#include "platform/core/Component.h"
#include "platform/math/MathTypes.h"

#include <cstddef>
#include <vector>

class KaltoTilePosition;

class KaltoTilePositionUpdater : public plat::Component {
public:
    // The first updater created while none is registered. A destroyed updater clears it (and reads
    // as absent anyway), so a reloaded scene registers its own fresh updater.
    static inline plat::Handle<KaltoTilePositionUpdater> instance;

    // Appends (duplicates are kept); unsubTileForUpdate removes the first occurrence.
    void subscribeTileForUpdate(KaltoTilePosition* tile);
    void unsubTileForUpdate(KaltoTilePosition* tile);
    // Removes every occurrence (a destroyed object leaves no entry behind).
    void unsubscribeAll(const KaltoTilePosition* tile);

    // Calls updatePos on every subscribed object in subscription order. The shift is not needed:
    // each object is placed again from its unchanged offset.
    void worldPosChanged(const plat::Vector3& shift);
    void worldPosChanged() { worldPosChanged(plat::Vector3(0.f)); }

    // Subscribed objects in order, destroyed ones skipped.
    std::vector<KaltoTilePosition*> tiles() const;
    std::size_t subscriptionCount(const KaltoTilePosition* tile) const;

protected:
    void awake() override;
    void onDestroy() override;

private:
    struct Entry {
        KaltoTilePosition* tile;               // identity for unsubscription
        plat::Handle<KaltoTilePosition> alive; // never called once destroyed
    };
    std::vector<Entry> tiles_;
};
