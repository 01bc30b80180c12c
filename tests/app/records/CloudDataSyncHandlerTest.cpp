// The sync between a local and a server store, over in-memory stores that complete at once or in a
// later frame, and against the default store on real files.
#include "app/VL_GUIDGenerator.h"
#include "app/records/VL_CloudDataSyncHandler.h"
#include "app/records/VL_DefaultPersistanceHandler.h"
#include "platform/storage/Preferences.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/app/InMemoryRecordStore.h"
#include "tests/support/app/TestRecords.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Status = PersistanceActionStatus;
using vtest::StoreFault;
using vtest::StoreOp;
using vtest::StoreTiming;
using vtest::TestRecord;
using Store = vtest::InMemoryRecordStore<TestRecord>;
using Sync = VL_CloudDataSyncHandler<TestRecord>;

namespace {

// A record as the tables write it. make() builds a new TestRecord from it for each run, so nothing
// a sync changes in a record reaches the next case or timing.
struct Rec {
    std::string id;
    std::int64_t ticks = 100;
    bool onServer = false;
    std::string name;
    plat::DateTimeKind kind = plat::DateTimeKind::Local;
};

std::shared_ptr<TestRecord> make(const Rec& r) {
    return std::make_shared<TestRecord>(r.id, plat::DateTime(r.ticks, r.kind), r.onServer, r.name);
}

// "id name" plus "+" when marked as on the server, in store order.
std::vector<std::string> contents(const Store& s) {
    std::vector<std::string> out;
    for (const auto& r : s.records)
        out.push_back(r->GUID + " " + r->name + (r->CreatedOnServer ? " +" : ""));
    return out;
}

// The block the sync logs before it changes anything, one number per line between two rows of
// dashes. The local number is taken after the records to delete and to upload have been picked out
// of the list: with the five local records of "every kind of change at once" it is 3 (same, older,
// newer). The server number is the full listing, 4 there.
std::vector<std::string> counts(int local, int server, int download, int upload, int updateLocal,
                                int updateServer, int deletes) {
    const std::string dashes(46, '-');
    return {dashes,
            "Local Data : " + std::to_string(local),
            "Server Data : " + std::to_string(server),
            "Data to download : " + std::to_string(download),
            "Data to upload : " + std::to_string(upload),
            "Data to update on local : " + std::to_string(updateLocal),
            "Data to update on server : " + std::to_string(updateServer),
            "Data to delete : " + std::to_string(deletes),
            dashes};
}

// Rows fill these fields by position, so moving one changes the meaning of every row. The two
// record lists share a type, as do the two fault lists, so a swapped pair still compiles and shows
// up just as a failing case.
struct SyncCase {
    const char* name;
    std::vector<Rec> local, server;
    std::vector<StoreFault> localFaults, serverFaults;
    Status expected;
    // The counts block (empty when the sync stops at the listings) and the other lines, in any order
    // (chains run side by side when stores complete later).
    std::vector<std::string> countLines;
    std::vector<std::string> otherLines;
    std::vector<std::string> localAfter, serverAfter;
};

const std::vector<SyncCase>& cases() {
    // A local record the server does not list is deleted when marked as on the server and uploaded
    // when not. For a record on both sides the higher tick count wins, whatever the kind: 300
    // against 200 goes to the server, 200 against 200 moves nothing. Local copies that came from
    // the server gain the mark, but an upload leaves both copies unmarked. A change that fails is
    // logged and the sync still ends in success, except that a 401 makes the final status
    // unauthorized. A failed listing stops the sync before any change.
    static const std::vector<SyncCase> all = {
        {"both empty", {}, {}, {}, {}, Status::success, counts(0, 0, 0, 0, 0, 0, 0), {}, {}, {}},
        {"a record the server no longer lists is deleted locally",
         {{"a", 100, true, "gone"}},
         {},
         {},
         {},
         Status::success,
         counts(0, 0, 0, 0, 0, 0, 1),
         {"Delete Done"},
         {},
         {}},
        {"a record never on the server is uploaded",
         {{"a", 100, false, "new"}},
         {},
         {},
         {},
         Status::success,
         counts(0, 0, 0, 1, 0, 0, 0),
         {},
         {"a new"},
         {"a new"}},
        {"a record only on the server is downloaded and marked",
         {},
         {{"b", 100, false, "theirs"}},
         {},
         {},
         Status::success,
         counts(0, 1, 1, 0, 0, 0, 0),
         {"Persisted data"},
         {"b theirs +"},
         {"b theirs"}},
        {"a later server version replaces the local one",
         {{"c", 100, false, "old"}},
         {{"c", 200, false, "new"}},
         {},
         {},
         Status::success,
         counts(1, 1, 0, 0, 1, 0, 0),
         {"Updated local data"},
         {"c new +"},
         {"c new"}},
        {"a later local version replaces the server one",
         {{"c", 300, true, "mine"}},
         {{"c", 200, false, "theirs"}},
         {},
         {},
         Status::success,
         counts(1, 1, 0, 0, 0, 1, 0),
         {"Updated server data"},
         {"c mine +"},
         {"c mine +"}},
        {"equal dates transfer nothing",
         {{"c", 200, true, "mine"}},
         {{"c", 200, false, "theirs"}},
         {},
         {},
         Status::success,
         counts(1, 1, 0, 0, 0, 0, 0),
         {},
         {"c mine +"},
         {"c theirs"}},
        {"equal ticks of different kinds are equal",
         {{"c", 200, true, "mine", plat::DateTimeKind::Local}},
         {{"c", 200, false, "theirs", plat::DateTimeKind::Utc}},
         {},
         {},
         Status::success,
         counts(1, 1, 0, 0, 0, 0, 0),
         {},
         {"c mine +"},
         {"c theirs"}},
        {"a 401 listing changes nothing",
         {{"a", 100, true, "x"}, {"u", 100, false, "y"}},
         {{"b", 100, false, "z"}},
         {},
         {StoreFault::http401(StoreOp::List)},
         Status::unauthorized,
         {},
         {},
         {"a x +", "u y"},
         {"b z"}},
        {"three uploads, the first refused with 422",
         {{"u1", 100, false, "1"}, {"u2", 100, false, "2"}, {"u3", 100, false, "3"}},
         {},
         {},
         {StoreFault::http422({}, 1)},
         Status::success,
         counts(0, 0, 0, 3, 0, 0, 0),
         {"Upload failed"},
         {"u1 1", "u2 2", "u3 3"},
         {"u2 2", "u1 1"}}, // uploaded from the last to the first; u3 was refused
        {"a failed server read skips the download",
         {},
         {{"b", 100, false, "theirs"}},
         {},
         {{StoreOp::Read, "b", Status::failed}},
         Status::success,
         counts(0, 1, 1, 0, 0, 0, 0),
         {"Sync skipped the download of \"b\": the read reported failed"},
         {},
         {"b theirs"}},
        {"a server read without a record never overwrites the local copy",
         {{"c", 100, true, "good"}},
         {{"c", 200, false, "newer"}},
         {},
         {StoreFault::noRecordFrom("c")},
         Status::success,
         counts(1, 1, 0, 0, 1, 0, 0),
         {"Sync skipped the local update of \"c\": the read gave no record"},
         {"c good +"},
         {"c newer"}},
        {"failed local reads skip the upload and the server update",
         {{"u", 100, false, "up"}, {"c", 300, true, "mine"}},
         {{"c", 200, false, "theirs"}},
         {{StoreOp::Read, "", Status::failed}},
         {},
         Status::success,
         counts(1, 1, 0, 1, 0, 1, 0),
         {"Sync skipped the server update of \"c\": the read reported failed",
          "Sync skipped the upload of \"u\": the read reported failed"},
         {"u up", "c mine +"},
         {"c theirs"}},
        {"a failed local listing stops the sync",
         {{"a", 100, true, "x"}},
         {{"b", 100, false, "y"}},
         {{StoreOp::List, "", Status::failed}},
         {},
         Status::failed,
         {},
         {"Sync stopped: the local listing reported failed, nothing was changed"},
         {"a x +"},
         {"b y"}},
        {"a 401 in the middle of the changes asks for a login",
         {{"u", 100, false, "up"}},
         {{"b", 100, false, "theirs"}},
         {},
         {StoreFault::http401(StoreOp::Read, "b"), StoreFault::http401(StoreOp::Create)},
         Status::unauthorized,
         counts(0, 1, 1, 1, 0, 0, 0),
         {"Sync skipped the download of \"b\": the read reported unauthorized", "Upload failed"},
         {"u up"},
         {"b theirs"}},
        {"every kind of change at once",
         {{"del", 100, true, "d"},
          {"up", 100, false, "u"},
          {"same", 100, true, "s"},
          {"older", 100, true, "o"},
          {"newer", 300, true, "n"}},
         {{"same", 100, false, "S"},
          {"older", 200, false, "O"},
          {"newer", 200, false, "N"},
          {"down", 1, false, "D"}},
         {},
         {},
         Status::success,
         counts(3, 4, 1, 1, 1, 1, 1),
         {"Persisted data", "Updated local data", "Updated server data", "Delete Done"},
         {"up u", "same s +", "older O +", "newer n +", "down D +"},
         {"same S", "older O", "newer n +", "down D", "up u"}},
    };
    return all;
}

// Frames until both stores are idle (bounded).
int pumpFrames(Store& local, Store& server) {
    int frames = 0;
    // Both stores advance in each round because an answer from one can start a call on the other:
    // a download reads from the server and then creates locally. The limit turns a sync that never
    // settles into a failed check in the caller instead of a hang.
    while ((local.pending() > 0 || server.pending() > 0) && frames < 100'000) {
        local.runFrame();
        server.runFrame();
        ++frames;
    }
    return frames;
}

// Works on its own copy, so the expected lines in the shared table keep their order.
std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// When each of the two stores answers. The whole table runs once per combination, and the results
// have to be the same in each.
struct Timings {
    StoreTiming local, server;
    const char* name;
};

class CloudDataSyncTableTest : public ::testing::TestWithParam<Timings> {};

} // namespace

// Runs each row on new stores: fill them, add the faults, start the sync, let the frames pass,
// then compare the status, both stores and the log. SCOPED_TRACE puts the row's name into any
// failure, as the rows share one test.
TEST_P(CloudDataSyncTableTest, EveryCaseEndsAsExpected) {
    for (const SyncCase& c : cases()) {
        SCOPED_TRACE(c.name);
        auto local = std::make_shared<Store>(GetParam().local);
        auto server = std::make_shared<Store>(GetParam().server);
        for (const Rec& r : c.local)
            local->records.push_back(make(r));
        for (const Rec& r : c.server)
            server->records.push_back(make(r));
        for (const StoreFault& f : c.localFaults)
            local->failOn(f);
        for (const StoreFault& f : c.serverFaults)
            server->failOn(f);

        // One capture per case, so the lines compared at the end come from this sync alone.
        vtest::LogCapture log;
        int completions = 0;
        // Starts as failed, so in the row that expects failed it is the completion count that
        // proves the callback ran. Both variables live outside the block below because the
        // callback refers to them and may run after the handler is gone.
        Status status = Status::failed;
        {
            Sync sync;
            // The server store comes first. Both stores have the same type here, so swapped
            // arguments would compile and reverse the direction of the sync.
            sync.StartSyncData(server, local, [&](Status s) {
                ++completions;
                status = s;
            });
            EXPECT_EQ(sync.serverPersistanceHandler, server);
            EXPECT_EQ(sync.localPersistanceHandler, local);
        } // the handler may go while its sync runs
        // One store that answers later is enough to keep the sync open after StartSyncData
        // returns, so this stricter check needs both to be immediate. The other timings get their
        // completion from pumpFrames.
        const bool immediate =
            GetParam().local == StoreTiming::Immediate && GetParam().server == StoreTiming::Immediate;
        if (immediate) {
            EXPECT_EQ(completions, 1) << "stores that complete at once: the sync ends at once";
        }
        pumpFrames(*local, *server);

        EXPECT_EQ(completions, 1);
        EXPECT_EQ(status, c.expected);
        EXPECT_TRUE(local->allCompletedOnce());
        EXPECT_TRUE(server->allCompletedOnce());
        // The handler's own pointers went with the block above, so the test's pointer should be
        // the last one. A higher count would mean that a callback or the state of the run still
        // keeps the store alive.
        EXPECT_EQ(local.use_count(), 1) << "the finished sync still holds the stores";
        EXPECT_EQ(server.use_count(), 1) << "the finished sync still holds the stores";
        EXPECT_EQ(contents(*local), c.localAfter);
        EXPECT_EQ(contents(*server), c.serverAfter);

        const std::vector<std::string> lines = log.lines();
        // Guards the iterator arithmetic below: stepping past the end of a shorter log would be
        // undefined. Being an ASSERT, it also ends the whole test, so the rows after a failing one
        // are not run.
        ASSERT_GE(lines.size(), c.countLines.size());
        // The counts block has to come first and in order. In rows that stop at the listings it is
        // empty, so this compares two empty lists and each logged line falls to the next check.
        EXPECT_EQ(
            std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(c.countLines.size())),
            c.countLines);
        // The remaining lines are sorted on both sides, as chains that answer in later frames can
        // log in a different order. They are compared as lists, not sets, so an extra, missing or
        // repeated line still fails.
        EXPECT_EQ(sorted(std::vector<std::string>(lines.begin() + static_cast<long>(c.countLines.size()),
                                                  lines.end())),
                  sorted(c.otherLines));
    }
}

INSTANTIATE_TEST_SUITE_P(Timings, CloudDataSyncTableTest,
                         ::testing::Values(Timings{StoreTiming::Immediate, StoreTiming::Immediate, "AtOnce"},
                                           Timings{StoreTiming::LaterFrame, StoreTiming::LaterFrame, "Later"},
                                           Timings{StoreTiming::Immediate, StoreTiming::LaterFrame, "Mixed"}),
                         [](const ::testing::TestParamInfo<Timings>& p) {
                             // GoogleTest accepts just letters, digits and underscores here and
                             // needs each name to be unique in the suite, so the timings carry
                             // short names without spaces.
                             return std::string(p.param.name);
                         });

// The barrier counts completions and runs its action when the count reaches the expected number.
// With 2 expected, the first call leaves the action waiting, the second runs it, and the third
// raises doneOP to 3 and logs one line without running it again.
TEST(CloudDataSyncTest, TheBarrierRunsItsActionOnceAndLogsExtraCompletions) {
    int runs = 0;
    Sync::AsyncOperationsSyncUtil none([&] { ++runs; }, 0);
    EXPECT_EQ(runs, 1) << "nothing to wait for: at once";

    runs = 0;
    // Begins after the first barrier, so the line counted at the end belongs to the second.
    vtest::LogCapture log;
    Sync::AsyncOperationsSyncUtil two([&] { ++runs; }, 2);
    two.AsyncOperationDone();
    EXPECT_EQ(runs, 0);
    two.AsyncOperationDone();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(log.lines().empty());
    two.AsyncOperationDone();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(two.doneOP, 3);
    EXPECT_EQ(log.lines().size(), 1u);
}

// The picks are plain functions over two lists, so their order can be checked without stores. The
// order matters because the delete and upload picks take their records out of the local list, and
// the download and update picks then work on what is left.
TEST(CloudDataSyncTest, PicksFollowTheirOrderAndWalkTheLocalListBackwards) {
    auto rec = [](std::string id, bool onServer, std::int64_t ticks = 1) {
        return make(Rec{std::move(id), ticks, onServer, ""});
    };
    // Records to delete and to upload are mixed on purpose: walking d1, u1, k, d2, u2 from the end
    // gives d2, d1 for the deletes and u2, u1 for the uploads. "k" is on the server too, so
    // neither pick takes it.
    Sync::RecordList local{rec("d1", true), rec("u1", false), rec("k", true, 5), rec("d2", true),
                           rec("u2", false)};
    // "k" is listed twice, once later (9) and once earlier (1) than the local 5, so a single local
    // record meets both outcomes of the date comparison.
    const Sync::RecordList server{rec("k", false, 9), rec("s", false), rec("k", false, 1)};
    auto ids = [](const Sync::RecordList& l) {
        std::vector<std::string> out;
        for (const auto& r : l)
            out.push_back(r->GUID);
        return out;
    };
    EXPECT_EQ(ids(Sync::PickData2DeleteOnLocalStorage(local, server)),
              (std::vector<std::string>{"d2", "d1"}));
    EXPECT_EQ(ids(Sync::PickData2Upload(local, server)), (std::vector<std::string>{"u2", "u1"}));
    // Just the record known to both sides remains after the two picks.
    EXPECT_EQ(ids(local), (std::vector<std::string>{"k"}));
    EXPECT_EQ(ids(Sync::PickData2Download(local, server)), (std::vector<std::string>{"s"}));
    Sync::RecordList onLocal, onServer;
    // Fills its last two arguments: 9 against 5 puts "k" in the list for the local store, and 1
    // against 5 puts it in the list for the server.
    Sync::PickData2Update(local, server, onLocal, onServer);
    // Both server versions of "k" are compared with the one local "k".
    EXPECT_EQ(ids(onLocal), (std::vector<std::string>{"k"}));
    EXPECT_EQ(ids(onServer), (std::vector<std::string>{"k"}));
}

// Syncs of one record type run one at a time. A request made during a run waits, and a later
// request for the same pair of stores joins the waiting one instead of adding a run. Five requests
// therefore become three runs: 1A, then 2A with 4A, then 3B with 5B.
TEST(CloudDataSyncTest, SyncsOfOneTypeWaitMergeWithTheSameStoresAndRunOthersAfter) {
    auto localA = std::make_shared<Store>(StoreTiming::LaterFrame);
    auto serverA = std::make_shared<Store>(StoreTiming::LaterFrame);
    auto localB = std::make_shared<Store>(StoreTiming::LaterFrame);
    auto serverB = std::make_shared<Store>(StoreTiming::LaterFrame);
    serverA->records.push_back(make({"a", 1, false, "A"}));
    serverB->records.push_back(make({"b", 1, false, "B"}));
    // The B stores' run is refused at its listing, so the two merged requests show that they share
    // a failure as well as a success.
    serverB->failOn(StoreFault::http401(StoreOp::List, {}, 1));

    std::vector<std::string> order;
    // The returned callback copies the name, since it outlives this call, but refers to the one
    // shared list, so the entries show the order of completion across all requests.
    auto done = [&](std::string who) {
        return [&order, who](Status s) { order.push_back(who + ":" + std::string(toString(s))); };
    };
    Sync sync;
    // Starts at once. Its listing has already been asked for when the next request arrives, so 2A
    // cannot join it and has to wait for a run of its own.
    sync.StartSyncData(serverA, localA, done("1A"));
    sync.StartSyncData(serverA, localA, done("2A"));   // waits
    sync.StartSyncData(serverB, localB, done("3B"));   // waits, other stores
    sync.StartSyncData(serverA, localA, done("4A"));   // joins 2A
    // The temporary handler is gone after this statement, yet its request still completes: the
    // queue belongs to the record type, not to a handler object.
    Sync().StartSyncData(serverB, localB, done("5B")); // another handler, same type: joins 3B
    EXPECT_EQ(localA->calls(StoreOp::List), 1) << "the others wait";
    EXPECT_EQ(localB->calls(StoreOp::List), 0);

    // Stops as soon as all five have been heard, and after 100 frames at the latest, so a request
    // that never completes fails the comparison below instead of hanging.
    for (int frame = 0; frame < 100 && order.size() < 5; ++frame)
        for (Store* s : {localA.get(), serverA.get(), localB.get(), serverB.get()})
            s->runFrame();
    // 4A comes before 3B although it was requested later, because it completes with the run it
    // joined.
    EXPECT_EQ(order, (std::vector<std::string>{"1A:success", "2A:success", "4A:success", "3B:unauthorized",
                                               "5B:unauthorized"}));
    // One listing for 1A and one shared by 2A and 4A. A third would mean that the requests had not
    // merged.
    EXPECT_EQ(localA->calls(StoreOp::List), 2);
    EXPECT_EQ(localB->calls(StoreOp::List), 1);
    EXPECT_EQ(localA->calls(StoreOp::Create), 1) << "the second run found the record already there";
    for (Store* s : {localA.get(), serverA.get(), localB.get(), serverB.get()})
        EXPECT_TRUE(s->allCompletedOnce());
}

// A world that closes while its sync waits on stores that never answer (its requests went with
// it) must not hold back the syncs of the next world, nor hear from the old run later.
TEST(CloudDataSyncTest, ARunLeftByAClosedWorldDoesNotHoldBackTheNextWorldsSyncs) {
    // These stores answer in later frames, and none is run until the end of the test, so the old
    // sync stays stuck at its first step while the next world works. The test keeps the stores
    // alive, so their late answers can still arrive.
    auto oldLocal = std::make_shared<Store>(StoreTiming::LaterFrame);
    auto oldServer = std::make_shared<Store>(StoreTiming::LaterFrame);
    oldServer->records.push_back(make({"a", 1, false, "A"}));
    std::vector<std::string> heard;
    {
        // Leaving this scope closes the world with one sync running and a second one waiting
        // behind it. Both have to be dropped, or the next world's request would queue behind them.
        vtest::SceneHarness closing;
        Sync().StartSyncData(oldServer, oldLocal, [&](Status) { heard.push_back("old run"); });
        Sync().StartSyncData(oldServer, oldLocal, [&](Status) { heard.push_back("old waiting"); });
    }
    vtest::SceneHarness next;
    vtest::LogCapture log;
    auto local = std::make_shared<Store>();
    auto server = std::make_shared<Store>();
    server->records.push_back(make({"b", 1, false, "B"}));
    // These stores answer at once, so the new sync ends within this call unless the old run still
    // blocks the queue.
    Sync().StartSyncData(server, local,
                         [&](Status s) { heard.push_back("new " + std::string(toString(s))); });
    // An exact match: neither old callback was called when its world closed or when the new sync
    // began.
    EXPECT_EQ(heard, (std::vector<std::string>{"new success"}));
    EXPECT_EQ(contents(*local), (std::vector<std::string>{"b B +"}));
    EXPECT_THAT(log.lines(), ::testing::Contains(::testing::HasSubstr("of a closed world")));
    // The old stores answering late reach nobody and change nothing.
    for (int frame = 0; frame < 20; ++frame) {
        oldLocal->runFrame();
        oldServer->runFrame();
    }
    // The old server did hold "a". An old run that went on after its late listing would have
    // downloaded it into the old local store and called back.
    EXPECT_EQ(heard, (std::vector<std::string>{"new success"}));
    EXPECT_TRUE(oldLocal->records.empty());
}

TEST(CloudDataSyncTest, TenThousandRecordsAnsweredAtOnceKeepTheStackFlat) {
    // 10,000 changes, 2,000 of each kind.
    constexpr int kN = 2'000;
    auto local = std::make_shared<Store>();
    auto server = std::make_shared<Store>();
    for (int i = 0; i < kN; ++i) {
        const std::string n = std::to_string(i);
        // Each round adds one change of each kind. "later-" names the local version as the later
        // one (3 against 2), so it updates the server; "earlier-" is the reverse (1 against 2) and
        // updates the local store. "down-" exists just on the server.
        local->records.push_back(make({"up-" + n, 1, false, ""}));
        local->records.push_back(make({"del-" + n, 1, true, ""}));
        local->records.push_back(make({"later-" + n, 3, true, ""}));
        local->records.push_back(make({"earlier-" + n, 1, true, ""}));
        server->records.push_back(make({"down-" + n, 1, false, ""}));
        server->records.push_back(make({"later-" + n, 2, false, ""}));
        server->records.push_back(make({"earlier-" + n, 2, false, ""}));
    }
    vtest::LogCapture log;
    int completions = 0;
    Sync().StartSyncData(server, local, [&](Status s) {
        ++completions;
        EXPECT_EQ(s, Status::success);
    });
    EXPECT_EQ(completions, 1);
    // Locally 8,000 records, minus 2,000 deleted, plus 2,000 downloaded, is 8,000 again. The
    // server goes from 6,000 to 8,000 through the uploads.
    EXPECT_EQ(local->records.size(), std::size_t(4 * kN));
    EXPECT_EQ(server->records.size(), std::size_t(4 * kN));
    EXPECT_EQ(local->calls(StoreOp::Delete), kN);
    EXPECT_EQ(local->calls(StoreOp::Create), kN);
    EXPECT_EQ(local->calls(StoreOp::Update), kN);
    EXPECT_EQ(server->calls(StoreOp::Create), kN);
    EXPECT_EQ(server->calls(StoreOp::Update), kN);
    EXPECT_TRUE(local->allCompletedOnce());
    EXPECT_TRUE(server->allCompletedOnce());
    // Recursion per record would spread the calls over megabytes of stack.
    EXPECT_LT(local->stackSpan(), 256u * 1024);
    // Even 2,000 nested changes would have only about 131 bytes each within 256 KiB, less than a
    // chain of callbacks takes, so each change has to return before the next begins.
    EXPECT_LT(server->stackSpan(), 256u * 1024);
    EXPECT_THAT(log.lines(), ::testing::Contains("Data to delete : 2000"));
}

TEST(CloudDataSyncTest, ServerIdentifiersThatAreNotFileNamesNeverLeaveTheRecordFolder) {
    // Has to come before the default store, which makes its folder under the data folder in force
    // when it is constructed.
    vtest::TempDataFolder folder;
    auto local = std::make_shared<VL_DefaultPersistanceHandler<TestRecord>>();
    auto server = std::make_shared<Store>();
    server->records.push_back(make({"../escaped", 1, false, "evil"}));
    server->records.push_back(make({"sub/dir", 1, false, "evil"}));
    server->records.push_back(make({"fine", 1, false, "good"}));
    vtest::LogCapture log;
    Status status = Status::failed;
    Sync().StartSyncData(server, local, [&](Status s) { status = s; });
    // The two refused names do not fail the sync: each is skipped with a log line, and "fine" is
    // still stored.
    EXPECT_EQ(status, Status::success);
    // Joined to the record folder without a check, "../escaped" would land one level up, beside
    // "otherdata", and "sub/dir" would need a new folder inside it.
    EXPECT_FALSE(fs::exists(folder.path() / "escaped"));
    EXPECT_FALSE(fs::exists(folder.path() / "otherdata" / "sub"));
    EXPECT_TRUE(fs::exists(folder.path() / "otherdata" / "fine"));
    EXPECT_TRUE(log.contains("Sync could not store the downloaded \"../escaped\": failed"));
    EXPECT_THAT(log.lines(), ::testing::Contains("Persisted data"));

    // The next sync finds the record on the device, marked as on the server.
    int completions = 0;
    Sync().StartSyncData(server, local, [&](Status s) {
        ++completions;
        status = s;
    });
    EXPECT_EQ(completions, 1);
    std::shared_ptr<TestRecord> fine;
    // The default store completes before Read returns, so the result can be checked on the next
    // line.
    local->Read("fine", [&](auto r, Status) { fine = r; });
    ASSERT_NE(fine, nullptr);
    EXPECT_TRUE(fine->CreatedOnServer);
}

TEST(CloudSyncableObjectTest, NewRecordsTakeAnIdentifierFromTheGeneratorOnTheMainThreadOnly) {
    EXPECT_EQ(TestRecord().GUID, "") << "no generator";
    vtest::TempDataFolder folder;
    vtest::SceneHarness h;
    // The preferences and the device source are set before the component exists, so the generator
    // finds them whenever it reads them.
    plat::Preferences::resetForTests();
    plat::Preferences::setString("id", "u7");
    VL_GUIDGenerator::setDeviceIdentifierSource([] { return std::string("dev1"); });
    plat::SceneObject::create("Ids")->addComponent<VL_GUIDGenerator>();

    const TestRecord fresh;
    // The device identifier "dev1" and the stored "u7" make the first 6 characters; 36 more
    // follow, 42 in all.
    EXPECT_EQ(fresh.GUID.substr(0, 6), "dev1u7");
    EXPECT_EQ(fresh.GUID.size(), 6u + 36u);
    EXPECT_FALSE(fresh.CreatedOnServer);
    EXPECT_EQ(fresh.ModificationDate.kind(), plat::DateTimeKind::Local);
    // Exact equality relies on a clock that does not move between the construction of the record
    // and this call.
    EXPECT_EQ(fresh.ModificationDate.ticks(), plat::DateTime::now().ticks());

    // Records read on a worker thread must not reach into the scene.
    std::string onWorker = "unset";
    // The generator still exists here, so an empty identifier comes from the thread and not from a
    // missing component. The start value "unset" shows that the worker really wrote, and the join
    // makes its write visible before the check.
    std::thread([&] { onWorker = TestRecord().GUID; }).join();
    EXPECT_EQ(onWorker, "");

    // Both settings are static and outlive the scene, so leaving them would change the identifiers
    // seen by later tests in the same process.
    VL_GUIDGenerator::setDeviceIdentifierSource({});
    plat::Preferences::resetForTests();
}
