// The SQLite tile store in a temporary data folder, and the scene component that opens it.
#include "engine/terrain/DataService.h"
#include "engine/terrain/SqliteService.h"
#include "engine/tiles/GoogleTile.h"
#include "platform/core/World.h"
#include "platform/storage/DataFolder.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

namespace {

// Rows of a table, read with a plain connection of the test's own.
int rowCount(const std::filesystem::path& db, const std::string& table) {
    // Reads through a connection of its own, so the count comes from the file and not from the
    // store under test. The table name is joined into the SQL because SQLite can't bind an
    // identifier as a parameter.
    sqlite3* raw = nullptr;
    EXPECT_EQ(sqlite3_open_v2(db.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // Closes the handle on return. The statement has to be finalized before that, since
    // sqlite3_close refuses a connection that still has one.
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> c(raw, &sqlite3_close);
    sqlite3_stmt* st = nullptr;
    const std::string sql = "SELECT count(*) FROM " + table;
    EXPECT_EQ(sqlite3_prepare_v2(raw, sql.c_str(), -1, &st, nullptr), SQLITE_OK);
    // Stays -1 when the query yields no row, which keeps a failed read apart from an empty table's
    // 0.
    int n = -1;
    if (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return n;
}

std::string tilesetOf(const std::filesystem::path& db, int x, int y, int z) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(db.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> c(raw, &sqlite3_close);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        raw, "SELECT tileset_id FROM KaltoDbTile WHERE tile_column=?1 AND tile_row=?2 AND zoom_level=?3", -1,
        &st, nullptr);
    sqlite3_bind_int(st, 1, x);
    sqlite3_bind_int(st, 2, y);
    sqlite3_bind_int(st, 3, z);
    // Returned when the tile has no row, so a failed comparison prints that instead of an empty
    // text.
    std::string out = "<none>";
    if (sqlite3_step(st) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    return out;
}

// Elevation rows as another tool would write them.
void putElevation(const std::filesystem::path& db, int x, int y, int z, const std::string& data) {
    // Opened without the create flag: a DataService must have made the file and its tiles table
    // first. The ASSERTs leave only this helper, not the calling test.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(db.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> c(raw, &sqlite3_close);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw,
                                 "INSERT INTO tiles (zoom_level, tile_column, tile_row, tile_data) "
                                 "VALUES (?1, ?2, ?3, ?4)",
                                 -1, &st, nullptr),
              SQLITE_OK);
    // The INSERT lists zoom first, unlike the x, y, z arguments: tile (5, 9, 4) binds 4, 5, 9.
    sqlite3_bind_int(st, 1, z);
    sqlite3_bind_int(st, 2, x);
    sqlite3_bind_int(st, 3, y);
    sqlite3_bind_blob(st, 4, data.data(), static_cast<int>(data.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
}

TEST(TileStore, OpensInTheDataFolderAndRoundTripsElevationTiles) {
    vtest::TempDataFolder folder;
    vtest::LogCapture log;
    const std::filesystem::path path = folder.path() / "tiles.db";
    {
        // This first opening makes the database, and the scope closes it before putElevation
        // writes through its own connection.
        DataService ds("tiles.db");
        ASSERT_TRUE(ds.isOpen());
        EXPECT_EQ(ds.path(), path);
    }
    EXPECT_TRUE(log.contains("Database not in Persistent path"));
    EXPECT_TRUE(log.contains("Final PATH: " + path.string()));
    // The explicit length keeps the bytes after the inner NUL: 4 + 5 + 2 characters plus the
    // literal's closing NUL make 12.
    const std::string tiff("II*\0tile \x01\x02", 12); // bytes with a NUL inside
    putElevation(path, 5, 9, 4, tiff);
    // The same numbers with column and row swapped: a lookup that mixes them up would return
    // "other".
    putElevation(path, 9, 5, 4, "other");
    DataService ds("tiles.db");
    auto got = ds.getTileElevationData(GoogleTile(5, 9, 4));
    ASSERT_TRUE(got) << got.error().message;
    EXPECT_EQ(std::string(got->begin(), got->end()), tiff);
    // Same column and row, one zoom deeper: a missing tile is a NotFound error, not an empty
    // result.
    auto none = ds.getTileElevationData(GoogleTile(5, 9, 5));
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().kind, plat::ErrorKind::NotFound);
}

TEST(TileStore, SavingATileTwiceLeavesOneRowAndTextIsStoredVerbatim) {
    vtest::TempDataFolder folder;
    DataService ds("tiles.db");
    const std::string hostile = "it's \"quoted\"'); DROP TABLE KaltoDbTile; --";
    ASSERT_TRUE(ds.saveTileEntry(GoogleTile(1, 2, 3), "first"));
    ASSERT_TRUE(ds.saveTileEntry(GoogleTile(1, 2, 3), hostile));
    ASSERT_TRUE(ds.saveTileEntry(GoogleTile(2, 1, 3), "neighbour"));
    // Three saves but two distinct tiles, (1, 2, 3) and (2, 1, 3). The second save of (1, 2, 3)
    // replaces the first one's text.
    EXPECT_EQ(rowCount(folder.path() / "tiles.db", "KaltoDbTile"), 2);
    EXPECT_EQ(tilesetOf(folder.path() / "tiles.db", 1, 2, 3), hostile);
    const std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', 0, 0, 7};
    ASSERT_TRUE(ds.saveImageTile(GoogleTile(1, 2, 3), png));
    ASSERT_TRUE(ds.saveImageTile(GoogleTile(1, 2, 3), png));
    EXPECT_EQ(rowCount(folder.path() / "tiles.db", "KaltoDbImageTile"), 1);
}

TEST(TileStore, RefusesNamesThatAreNotOnePlainFileName) {
    vtest::TempDataFolder folder;
    // The last three are paths, not names. Joined to the folder, "../escape.db" would land beside
    // it, and an absolute path would replace it altogether.
    for (const char* name : {"", ".", "..", "../escape.db", "sub/tiles.db", "/tmp/abs.db"}) {
        SCOPED_TRACE(name);
        DataService ds(name);
        // A refused name leaves a closed store whose calls fail, so callers can go on using the
        // object.
        EXPECT_FALSE(ds.isOpen());
        EXPECT_FALSE(ds.saveTileEntry(GoogleTile(1, 1, 1), "x"));
        EXPECT_FALSE(ds.getTileElevationData(GoogleTile(1, 1, 1)));
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path().parent_path() / "escape.db"));
}

TEST(TileStore, CopiesTheShippedDatabaseOfThatNameOnce) {
    vtest::TempDataFolder folder;
    const std::filesystem::path shipped = folder.path() / "shipped";
    std::filesystem::create_directories(shipped);
    // The shipped folder is static state shared by the whole process, so it is kept here and put
    // back at the end.
    const std::filesystem::path before = DataService::shippedFolder();
    DataService::setShippedFolder(shipped);
    {
        // A shipped store is made by opening it there once.
        const std::filesystem::path saved = plat::dataFolder();
        // The store opens in the current data folder, so that folder points at the shipped one
        // while the maker is built.
        plat::setDataFolder(shipped);
        DataService maker("area.db");
        ASSERT_TRUE(maker.isOpen());
        plat::setDataFolder(saved);
    }
    putElevation(shipped / "area.db", 1, 1, 1, "shipped");
    vtest::LogCapture log;
    {
        DataService ds("area.db");
        EXPECT_TRUE(log.contains("Database written"));
        auto got = ds.getTileElevationData(GoogleTile(1, 1, 1));
        ASSERT_TRUE(got);
        EXPECT_EQ(std::string(got->begin(), got->end()), "shipped");
        ASSERT_TRUE(ds.saveTileEntry(GoogleTile(1, 1, 1), "local"));
    }
    // The first opening found no database and logged so. Those lines must go before the second
    // opening is checked for the same message.
    log.clear();
    DataService again("area.db");
    EXPECT_FALSE(log.contains("Database not in Persistent path"));
    EXPECT_EQ(tilesetOf(folder.path() / "area.db", 1, 1, 1), "local") << "the copy is kept, not replaced";
    DataService::setShippedFolder(before);
}

TEST(SqliteServiceTest, ASecondServiceRemovesItselfAndTheFirstStaysRegistered) {
    vtest::TempDataFolder folder;
    vtest::SceneHarness h;
    SqliteService* first = nullptr;
    SqliteService* second = nullptr; // gone with its object
    {
        plat::World::AwakeBatch batch(h.world());
        first = plat::SceneObject::create("Store")->addComponent<SqliteService>();
        // The name is set before the batch closes, so the component has it when it opens its
        // store.
        first->dbName = "scene.db";
    }
    // A handle tests false once its object is destroyed, whereas the raw pointer would dangle.
    // That is why nothing reads second after the step.
    plat::Handle<plat::SceneObject> secondHandle;
    {
        plat::World::AwakeBatch batch(h.world());
        plat::SceneObject* secondObj = plat::SceneObject::create("Store 2");
        secondHandle = secondObj;
        second = secondObj->addComponent<SqliteService>();
        second->dbName = "other.db";
    }
    h.step();
    EXPECT_FALSE(secondHandle) << "the second store's object is gone";
    EXPECT_EQ(SqliteService::Instance(), first);
    // The duplicate must not even have created its database file.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "other.db"));
    ASSERT_TRUE(first->saveTileEntry(GoogleTile(4, 4, 4), "a"));
    // Tile entries and elevation data live in separate tables, so the entry just saved gives no
    // elevation.
    EXPECT_FALSE(first->getTileElevation(GoogleTile(4, 4, 4)));
}

} // namespace
