// The one-file-per-record store on a temporary data folder.
#include "app/records/VL_DefaultPersistanceHandler.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/app/TestRecords.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using vtest::TestRecord;
using Store = VL_DefaultPersistanceHandler<TestRecord>;
using Status = PersistanceActionStatus;

namespace {

// What one List call reported. The number of calls is kept so that a test can tell an empty
// listing from a callback that never came.
struct Listing {
    std::vector<std::shared_ptr<TestRecord>> records;
    Status status = Status::failed;
    int calls = 0;
};

Listing list(Store& store) {
    Listing out;
    store.List([&](auto records, Status s) {
        out.records = std::move(records);
        out.status = s;
        ++out.calls;
    });
    return out;
}

Status create(Store& store, std::shared_ptr<TestRecord> r) {
    // Starts as the opposite of what the refusal tests expect, so a callback that never runs
    // cannot pass for a failure. For tests that expect success, the call count below does that
    // work.
    Status status = Status::success;
    int calls = 0;
    store.Create(std::move(r), [&](Status s) {
        status = s;
        ++calls;
    });
    EXPECT_EQ(calls, 1) << "completes once, before returning";
    return status;
}

std::pair<std::shared_ptr<TestRecord>, Status> read(Store& store, const std::string& id) {
    std::pair<std::shared_ptr<TestRecord>, Status> out{nullptr, Status::success};
    int calls = 0;
    // The callback refers to local variables, which is sound because the store completes before
    // Read returns; the count check holds it to that.
    store.Read(id, [&](auto r, Status s) {
        out = {std::move(r), s};
        ++calls;
    });
    EXPECT_EQ(calls, 1) << "completes once, before returning";
    return out;
}

// Delete's callback carries no status, so the number of calls is all a test can learn from it.
// Whether the file is gone has to be checked on disk.
int remove(Store& store, const std::string& id) {
    int calls = 0;
    store.Delete(id, [&] { ++calls; });
    return calls;
}

// The Utc kind differs from Rec's default of Local and lets a test see that the kind survives the
// trip through the file.
std::shared_ptr<TestRecord> record(std::string id, std::string name) {
    return std::make_shared<TestRecord>(std::move(id), plat::DateTime(10, plat::DateTimeKind::Utc), false,
                                        std::move(name));
}

class DefaultPersistanceHandlerTest : public ::testing::Test {
protected:
    // Declared before the store because members are constructed in order: the store makes its
    // folder on construction, and in the reverse order it would do so outside the temporary
    // folder.
    vtest::TempDataFolder folder;
    Store store; // on the data folder of the test
    fs::path records() const { return folder.path() / "otherdata"; }
};

} // namespace

TEST_F(DefaultPersistanceHandlerTest, CreatesItsFolderAndNamesFilesByIdentifier) {
    // No record has been written yet, so the folder comes from constructing the store.
    EXPECT_TRUE(fs::is_directory(records()));
    EXPECT_EQ(store.getDataPath("abc"), folder.path().string() + "/otherdata/abc");
    EXPECT_EQ(create(store, record("abc", "first")), Status::success);
    EXPECT_TRUE(fs::is_regular_file(records() / "abc"));
}

TEST_F(DefaultPersistanceHandlerTest, CreateReplacesAndListGivesTheNewVersionOnly) {
    const Listing empty = list(store);
    EXPECT_EQ(empty.calls, 1);
    EXPECT_TRUE(empty.records.empty());
    EXPECT_EQ(empty.status, Status::success);

    ASSERT_EQ(create(store, record("b", "old")), Status::success);
    ASSERT_EQ(create(store, record("a", "other")), Status::success);
    ASSERT_EQ(create(store, record("b", "new")), Status::success);
    // Three creates leave two files, since the second "b" replaced the first. "a" was written
    // after the first "b" but is listed before it.
    const Listing l = list(store);
    EXPECT_EQ(l.status, Status::success);
    ASSERT_EQ(l.records.size(), 2u);
    EXPECT_EQ(l.records[0]->GUID, "a"); // in name order
    EXPECT_EQ(l.records[1]->name, "new");

    auto [got, status] = read(store, "b");
    EXPECT_EQ(status, Status::success);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->name, "new");
    EXPECT_EQ(got->ModificationDate.kind(), plat::DateTimeKind::Utc);
}

TEST_F(DefaultPersistanceHandlerTest, DeleteOfAMissingFileCallsBack) {
    ASSERT_EQ(create(store, record("x", "")), Status::success);
    EXPECT_EQ(remove(store, "x"), 1);
    EXPECT_FALSE(fs::exists(records() / "x"));
    // The file is already gone, and the callback still has to come, or a caller waiting for it
    // would be stuck.
    EXPECT_EQ(remove(store, "x"), 1);
}

TEST_F(DefaultPersistanceHandlerTest, MissingAndDamagedFilesReadAsNoneAndFailed) {
    vtest::LogCapture log;
    ASSERT_EQ(create(store, record("good", "g")), Status::success);
    // Two files that exist but give no record: five bytes that cannot be read back, and a file
    // written from a null record. The reads below treat both like a missing file, with a null
    // record and failed.
    ASSERT_TRUE(plat::writeFileAtomic(records() / "damaged", std::string_view("VLSF\1")).ok());
    ASSERT_TRUE(VL_SerializedFileWriter<TestRecord>::WriteSerializedDataFile(
                    records() / "empty", static_cast<const TestRecord*>(nullptr))
                    .ok());
    for (const char* id : {"missing", "damaged", "empty"}) {
        SCOPED_TRACE(id);
        auto [got, status] = read(store, id);
        EXPECT_EQ(got, nullptr);
        EXPECT_EQ(status, Status::failed);
        EXPECT_TRUE(log.contains(id)) << "the failure is logged";
    }

    // A listing that skipped files says so, with what it could read; each file is logged.
    fs::create_directories(records() / "subfolder"); // not a record
    // The reads above logged the same names, so without this the checks below could pass on old
    // lines.
    log.clear();
    const Listing l = list(store);
    EXPECT_EQ(l.status, Status::failed);
    ASSERT_EQ(l.records.size(), 1u);
    EXPECT_EQ(l.records[0]->GUID, "good");
    EXPECT_TRUE(log.contains("damaged"));
    EXPECT_TRUE(log.contains("empty"));
    EXPECT_FALSE(log.contains("subfolder"));
}

TEST_F(DefaultPersistanceHandlerTest, IdentifiersThatAreNotOneFileNameAreRefusedAndLogged) {
    ASSERT_EQ(create(store, record("victim", "keep")), Status::success);
    fs::create_directories(folder.path() / "outside");
    ASSERT_TRUE(plat::writeFileAtomic(folder.path() / "outside" / "secret", std::string_view("keep")).ok());
    // The last name needs its length given: built from the literal alone it would end at the zero
    // byte and become "vic", an acceptable name. The backslash is refused as well, on platforms
    // where it is no separator too.
    const std::string ids[] = {"", ".", "..", "../outside/secret", "a/b", "a\\b", std::string("vic\0tim", 7)};
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        vtest::LogCapture log;
        EXPECT_EQ(create(store, record(id, "evil")), Status::failed);
        auto [got, status] = read(store, id);
        EXPECT_EQ(got, nullptr);
        EXPECT_EQ(status, Status::failed);
        EXPECT_EQ(remove(store, id), 1);
        // One line each for the create, the read and the delete.
        EXPECT_EQ(log.lines().size(), 3u) << "each refusal is logged";
    }
    EXPECT_TRUE(fs::exists(folder.path() / "outside" / "secret"));
    EXPECT_EQ(read(store, "victim").first->name, "keep");
    const Listing l = list(store);
    // Just "victim" is listed, so no refused create left a file behind under some other name.
    EXPECT_EQ(l.records.size(), 1u);
    EXPECT_EQ(l.status, Status::success);
}

TEST_F(DefaultPersistanceHandlerTest, UpdateIsNotImplementedAndNeverCompletes) {
    vtest::LogCapture log;
    int calls = 0;
    store.Update(record("u", ""), [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(log.contains("not implemented"));
    EXPECT_FALSE(fs::exists(records() / "u"));
}

TEST_F(DefaultPersistanceHandlerTest, AFolderThatVanishedIsAnErrorNotRecreated) {
    ASSERT_EQ(create(store, record("a", "")), Status::success);
    // The folder is made when the store is constructed, not on each write, so a create after this
    // fails, and the listing reports failed instead of an empty success that a sync could take for
    // "no local records".
    fs::remove_all(records());
    vtest::LogCapture log;
    EXPECT_EQ(create(store, record("a", "")), Status::failed);
    EXPECT_FALSE(fs::exists(records()));
    EXPECT_EQ(list(store).status, Status::failed);
    EXPECT_FALSE(log.lines().empty());
}
