/*
 * Stores and reads tiles in an SQLite database inside the data folder, addressed by column, row
 * and zoom. The constructor copies in a shipped database when none is there, opens the file and
 * makes the tables. If opening or table creation fails, the connection is left null, and the save
 * and read methods then return a failure instead of calling SQLite. Both save methods go through
 * prepareAndRun and differ in their statement and its fourth value.
 */
#include "engine/terrain/DataService.h"

#include "engine/tiles/GoogleTile.h"
#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"
#include "platform/storage/SafeFileName.h"

#include <sqlite3.h>

#include <mutex>
#include <system_error>

#ifndef VALLORA_SHIPPED_DATABASES_DIR
#define VALLORA_SHIPPED_DATABASES_DIR ""
#endif

namespace {

// A function-local static is built on first use, so it is ready even for a caller that runs during
// static initialisation.
std::mutex& shippedMutex() {
    static std::mutex m;
    return m;
}
// Hands out a bare reference, so callers must hold shippedMutex while they use it.
std::filesystem::path& shippedFolderRef() {
    static std::filesystem::path folder = VALLORA_SHIPPED_DATABASES_DIR;
    return folder;
}

// A prepared statement, finalised on every path.
struct Finalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

// The largest database copied in from the shipped folder.
constexpr std::size_t kMaxShippedBytes = std::size_t(2) << 30;

} // namespace

// Unlike sqlite3_close, the v2 form accepts a connection with unfinalised statements and frees it
// when the last of them is finalised.
void DataService::Close::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

void DataService::setShippedFolder(std::filesystem::path folder) {
    std::lock_guard lock(shippedMutex());
    shippedFolderRef() = std::move(folder);
}

// Returns a copy, which stays valid after the lock is released while another thread sets a new
// folder.
std::filesystem::path DataService::shippedFolder() {
    std::lock_guard lock(shippedMutex());
    return shippedFolderRef();
}

DataService::DataService(std::string_view dbName) {
    // A refused name ends construction here, with no file touched and no connection opened.
    if (!plat::checkFileName(dbName, "tile database name")) return;
    path_ = plat::dataFolder() / std::string(dbName);
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) {
        plat::logInfo("Database not in Persistent path");
        const std::filesystem::path shipped = shippedFolder() / std::string(dbName);
        // Reached only when the data folder has no such database, so tiles already saved there are
        // not overwritten by the shipped copy. A failed copy is logged and does not stop
        // construction: the open below can still create an empty database.
        if (!shippedFolder().empty() && std::filesystem::is_regular_file(shipped, ec)) {
            plat::Result<plat::Bytes> bytes = plat::readFile(shipped, kMaxShippedBytes);
            if (!bytes) {
                plat::logError(bytes.error().message);
            } else if (plat::Status written = plat::writeFileAtomic(path_, *bytes); !written) {
                plat::logError(written.error().message);
            } else {
                plat::logInfo("Database written");
            }
        }
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    _connection.reset(db); // closed even when the open failed
    if (rc != SQLITE_OK) {
        // SQLite leaves db null when it cannot allocate the connection, and then the text must
        // come from the result code. The message is read before the reset below, since it belongs
        // to the connection.
        plat::logErrorF("DataService: cannot open the tile database {}: {}", path_.string(),
                        db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        _connection.reset();
        return;
    }
    plat::logInfo("Final PATH: " + path_.string());
    // A database without its tables is treated as not open: the connection is dropped and later
    // calls report that.
    if (plat::Status made = createTables(); !made) {
        plat::logError(made.error().message);
        _connection.reset();
    }
}

DataService::~DataService() = default;

// Needs an open connection. SQLite allocates the message, so it is copied into a string and then
// freed here.
plat::Status DataService::exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(_connection.get(), sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        return plat::fail("DataService: " + text + " in the tile database", path_.string());
    }
    return {};
}

// Runs at every open; the IF NOT EXISTS clauses leave existing tables, indexes and rows as they
// are.
plat::Status DataService::createTables() {
    // Tables of a shipped database may lack the unique key; the index gives it (it fails, logged,
    // only over rows that are already doubled).
    static const char* const kStatements[] = {
        "CREATE TABLE IF NOT EXISTS KaltoDbTile (tile_column INTEGER, tile_row INTEGER, zoom_level INTEGER, "
        "tileset_id TEXT)",
        "CREATE UNIQUE INDEX IF NOT EXISTS KaltoDbTile_key ON KaltoDbTile (zoom_level, tile_column, "
        "tile_row)",
        "CREATE TABLE IF NOT EXISTS KaltoDbImageTile (tile_column INTEGER, tile_row INTEGER, zoom_level "
        "INTEGER, "
        "tile_image BLOB)",
        "CREATE UNIQUE INDEX IF NOT EXISTS KaltoDbImageTile_key ON KaltoDbImageTile (zoom_level, "
        "tile_column, "
        "tile_row)",
        "CREATE TABLE IF NOT EXISTS tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, "
        "tile_data BLOB)",
    };
    // Each table stands before the index that needs it. The first failure ends the loop and is
    // returned, which makes the constructor drop the connection.
    for (const char* sql : kStatements)
        if (plat::Status s = exec(sql); !s) return s;
    // Kept out of the list so that a failure is only a warning: getTileElevationData takes a
    // single row and can still read a table with doubled rows.
    if (plat::Status s =
            exec("CREATE UNIQUE INDEX IF NOT EXISTS tile_index ON tiles (zoom_level, tile_column, "
                 "tile_row)");
        !s)
        plat::logWarning(s.error().message);
    return {};
}

namespace {

// Runs one insert. The statement must number column, row and zoom as ?1 to ?3, and bindLast must
// bind ?4 and return SQLite's result code. An insert returns no rows, so any step result other
// than SQLITE_DONE is a failure.
plat::Status prepareAndRun(sqlite3* db, const std::filesystem::path& path, const char* sql,
                           const GoogleTile& tile, const auto& bindLast) {
    if (!db) return plat::fail("DataService: the tile database is not open", path.string());
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK)
        return plat::fail(std::string("DataService: ") + sqlite3_errmsg(db), path.string());
    // Owned only from here on: after a failed prepare the pointer is null and there is nothing to
    // finalise.
    Statement st(raw);
    sqlite3_bind_int(raw, 1, tile.x);
    sqlite3_bind_int(raw, 2, tile.y);
    sqlite3_bind_int(raw, 3, tile.z);
    if (bindLast(raw) != SQLITE_OK || sqlite3_step(raw) != SQLITE_DONE)
        return plat::fail(std::string("DataService: cannot save tile ") + tile.ToString() + ": " +
                              sqlite3_errmsg(db),
                          path.string());
    return {};
}

} // namespace

// The unique index on zoom, column and row turns a second save into a replacement. Saving one tile
// with tileset a and then with b leaves a single row holding b, because the tileset is not part of
// the key.
plat::Status DataService::saveTileEntry(const GoogleTile& tile, std::string_view tilesetId) {
    return prepareAndRun(_connection.get(), path_,
                         "INSERT OR REPLACE INTO KaltoDbTile (tile_column, tile_row, zoom_level, tileset_id) "
                         "VALUES (?1, ?2, ?3, ?4)",
                         tile, [tilesetId](sqlite3_stmt* st) {
                             // The explicit length means the view needs no terminating zero, and
                             // SQLITE_TRANSIENT makes SQLite take its own copy.
                             return sqlite3_bind_text64(st, 4, tilesetId.data(), tilesetId.size(),
                                                        SQLITE_TRANSIENT, SQLITE_UTF8);
                         });
}

// Replaces an earlier picture of the same tile. The empty case is separate because an empty span
// may hold a null pointer, which sqlite3_bind_blob64 would store as null.
plat::Status DataService::saveImageTile(const GoogleTile& tile, std::span<const std::uint8_t> bytes) {
    return prepareAndRun(
        _connection.get(), path_,
        "INSERT OR REPLACE INTO KaltoDbImageTile (tile_column, tile_row, zoom_level, tile_image) "
        "VALUES (?1, ?2, ?3, ?4)",
        tile, [bytes](sqlite3_stmt* st) {
            // An empty picture is stored as an empty blob, not as null.
            return bytes.empty() ? sqlite3_bind_zeroblob(st, 4, 0)
                                 : sqlite3_bind_blob64(st, 4, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
        });
}

// Has three outcomes: the tile's bytes, a NotFound failure when no row matches, or a plain failure
// for a database error. A row whose blob is null or empty is a success with an empty vector.
plat::Result<std::vector<std::uint8_t>> DataService::getTileElevationData(const GoogleTile& tile) {
    if (!_connection) return plat::fail("DataService: the tile database is not open", path_.string());
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(_connection.get(),
                           "SELECT tile_data FROM tiles WHERE zoom_level = ?1 AND tile_row = ?2 AND "
                           "tile_column = ?3 LIMIT 1",
                           -1, &raw, nullptr) != SQLITE_OK)
        return plat::fail(std::string("DataService: ") + sqlite3_errmsg(_connection.get()), path_.string());
    Statement st(raw);
    // The order here is zoom, row, column, unlike the column, row, zoom of prepareAndRun; it must
    // follow the numbers in the query above.
    sqlite3_bind_int(raw, 1, tile.z);
    sqlite3_bind_int(raw, 2, tile.y);
    sqlite3_bind_int(raw, 3, tile.x);
    const int rc = sqlite3_step(raw);
    // SQLITE_DONE on the first step means that no row matched. Its own error kind lets a caller
    // tell an absent tile from a broken database.
    if (rc == SQLITE_DONE)
        return plat::fail("DataService: no elevation tile " + tile.ToString(), path_.string(),
                          plat::ErrorKind::NotFound);
    if (rc != SQLITE_ROW)
        return plat::fail(std::string("DataService: ") + sqlite3_errmsg(_connection.get()), path_.string());
    // The blob belongs to the statement and is valid only until that is stepped again or
    // finalised, so the bytes are copied into the result before st leaves scope.
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(raw, 0));
    const int size = sqlite3_column_bytes(raw, 0);
    if (!data || size <= 0) return std::vector<std::uint8_t>{};
    return std::vector<std::uint8_t>(data, data + size);
}
