/*
 * Owns the scene's tile database and forwards saves and reads to it, answering with an error
 * result while none is open. Awake either claims the shared instance and opens the store, or marks
 * the component as a duplicate, which start then destroys along with its object.
 */
#include "engine/terrain/SqliteService.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

void SqliteService::awake() {
    if (SqliteService* first = instance_.get(); first && first != this) {
        plat::logWarning("SqliteService: a tile store already serves the scene; this one removes itself");
        duplicate_ = true; // removed at start: destroying an object inside its own awake is not safe
        return;
    }
    instance_ = this;
    ds = std::make_unique<DataService>(dbName);
}

void SqliteService::start() {
    if (duplicate_) world().destroy(&sceneObject());
}

void SqliteService::onDestroy() {
    // A duplicate being destroyed must leave the serving store registered, so only the handle's
    // own holder clears it.
    if (instance_.get() == this) instance_.reset();
}

namespace {
plat::Error noStore() {
    return plat::fail("SqliteService: no tile database is open");
}
} // namespace

plat::Status SqliteService::saveTileEntry(const GoogleTile& tile, std::string_view tilesetId) {
    if (!ds) return noStore();
    return ds->saveTileEntry(tile, tilesetId);
}

plat::Result<std::vector<std::uint8_t>> SqliteService::getTileElevation(const GoogleTile& tile) {
    if (!ds) return noStore();
    return ds->getTileElevationData(tile);
}

plat::Status SqliteService::saveImageTile(const GoogleTile& tile, std::span<const std::uint8_t> bytes) {
    if (!ds) return noStore();
    return ds->saveImageTile(tile, bytes);
}
