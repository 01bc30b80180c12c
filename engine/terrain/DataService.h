#pragma once
// A tile store in an SQLite database of the data folder: tile entries and imagery tiles written by
// tile id, elevation tiles read from an MBTiles-style "tiles" table. Each table has a unique key on
// (zoom_level, tile_column, tile_row), so saving a tile again replaces its row.
//
// tile_row is the tile's XYZ row (counted from the north), as the rest of the engine counts it;
// MBTiles files written by other tools hold TMS rows (counted from the south), so such a file needs
// its rows flipped (2^z - 1 - y) before this store reads it right.
//
// The database lives in the data folder (the shipped asset folder is read-only): when missing there,
// the shipped database of the same name is copied in when present, else an empty one is created.
// The name must be one plain file name. Every statement binds its values. One thread at a time.
#include "platform/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
class GoogleTile;

class DataService {
public:
    // Opens (creating when needed) the database `dbName` of the data folder. A refused name or a
    // failed open leaves the service closed (logged); every operation then fails.
    explicit DataService(std::string_view dbName);
    ~DataService();
    DataService(const DataService&) = delete;
    DataService& operator=(const DataService&) = delete;

    bool isOpen() const { return _connection != nullptr; }
    const std::filesystem::path& path() const { return path_; }

    plat::Status saveTileEntry(const GoogleTile& tile, std::string_view tilesetId);
    plat::Status saveImageTile(const GoogleTile& tile, std::span<const std::uint8_t> bytes);
    // The tile_data of the row of that tile; a NotFound failure when there is none.
    plat::Result<std::vector<std::uint8_t>> getTileElevationData(const GoogleTile& tile);

    // Where shipped databases are looked for (the source tree's data/databases by default).
    static void setShippedFolder(std::filesystem::path folder);
    static std::filesystem::path shippedFolder();

private:
    struct Close {
        void operator()(sqlite3* db) const;
    };
    plat::Status exec(const char* sql);
    plat::Status createTables();

    std::filesystem::path path_;
    std::unique_ptr<sqlite3, Close> _connection;
};
