#include "engine/tiles/KaltoTilePositionUpdater.h"

#include "engine/core/KaltoGeneralConfiguration.h"
#include "engine/tiles/KaltoTilePosition.h"

#include <algorithm>

void KaltoTilePositionUpdater::awake() {
    if (!instance) instance = this;
}

void KaltoTilePositionUpdater::onDestroy() {
    // A static left pointing at a destroyed updater would leave the next scene's objects without
    // an updater that moves them.
    if (instance.get() == this) instance.reset();
    tiles_.clear();
}

void KaltoTilePositionUpdater::subscribeTileForUpdate(KaltoTilePosition* tile) {
    if (!tile) return;
    tiles_.push_back({tile, plat::Handle<KaltoTilePosition>(tile)});
}

void KaltoTilePositionUpdater::unsubTileForUpdate(KaltoTilePosition* tile) {
    auto it = std::find_if(tiles_.begin(), tiles_.end(), [tile](const Entry& e) { return e.tile == tile; });
    if (it != tiles_.end()) tiles_.erase(it);
}

void KaltoTilePositionUpdater::unsubscribeAll(const KaltoTilePosition* tile) {
    std::erase_if(tiles_, [tile](const Entry& e) { return e.tile == tile; });
}

void KaltoTilePositionUpdater::worldPosChanged(const plat::Vector3& shift) {
    (void)shift;
    KaltoGeneralConfiguration* config = KaltoGeneralConfiguration::Instance();
    if (!config) return; // several configurations in the scene, already logged
    const Vector3d globe = config->globePosition;
    bool dead = false;
    // By index: an updatePos never subscribes, but stay safe if a listener of a moved object does.
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        if (KaltoTilePosition* t = tiles_[i].alive.get())
            t->updatePos(globe);
        else
            dead = true;
    }
    if (dead) std::erase_if(tiles_, [](const Entry& e) { return !e.alive; });
}

std::vector<KaltoTilePosition*> KaltoTilePositionUpdater::tiles() const {
    std::vector<KaltoTilePosition*> out;
    out.reserve(tiles_.size());
    for (const Entry& e : tiles_)
        if (KaltoTilePosition* t = e.alive.get()) out.push_back(t);
    return out;
}

std::size_t KaltoTilePositionUpdater::subscriptionCount(const KaltoTilePosition* tile) const {
    return static_cast<std::size_t>(std::count_if(
        tiles_.begin(), tiles_.end(), [tile](const Entry& e) { return e.tile == tile && e.alive; }));
}
