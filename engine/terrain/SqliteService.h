#pragma once
// The scene's tile store: opens the database named dbName (a plain file name in the data folder) when
// created and hands the store operations to it. The first one created serves; a later one destroys
// its own object. Main thread only.
#include "engine/terrain/DataService.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <memory>
#include <string>

class SqliteService : public plat::Component {
public:
    std::string dbName = "KaltoTiles.db"; // set by the scene
    std::unique_ptr<DataService> ds;

    // The serving store, or null.
    static SqliteService* Instance() { return instance_.get(); }

    plat::Status saveTileEntry(const GoogleTile& tile, std::string_view tilesetId);
    plat::Result<std::vector<std::uint8_t>> getTileElevation(const GoogleTile& tile);
    plat::Status saveImageTile(const GoogleTile& tile, std::span<const std::uint8_t> bytes);

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    bool duplicate_ = false;
    static inline plat::Handle<SqliteService> instance_;
};
