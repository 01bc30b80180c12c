// The track sync and the altitude fix over the loopback track API: the server store's answers,
// the sync's edge cases in one table, and the faults of the server().
#include "engine/ui/KaltoMessageBox.h"
#include "platform/ui/Text.h"
#include "tests/tracks/TrackWorld.h"
#include "tracks/VL_CloudSyncService.h"
#include "tracks/VL_UserTrack.h"
#include "tracks/VL_UserTrackLocalPersistanceHandler.h"
#include "tracks/VL_UserTrackServerPersistanceHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using vtest::TrackApiServer;
using vtest::TrackWorld;
using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// The fixed moment that the other dates are set against. Tracks made by localTrack carry it by
// default, and server dates are equal to it or a stated number of seconds away.
const plat::DateTime kLocalEdit = *plat::DateTime::make(2026, 6, 1, 10, 0, 0, 0, plat::DateTimeKind::Utc);

// Local tracks have three points and a name starting with "local", server tracks two points and a
// name starting with "server". Name or point count thus shows which copy won a sync.
std::shared_ptr<VL_UserTrack> localTrack(const std::string& guid, bool onServer,
                                         plat::DateTime modified = kLocalEdit) {
    auto points = std::make_shared<VL_LocationList>();
    for (float lng : {6.f, 7.f, 8.f})
        points->push_back(std::make_shared<VL_Location>(45.f, lng, 1000.f, kLocalEdit));
    auto t = std::make_shared<VL_UserTrack>(points);
    t->GUID = guid;
    t->TrackName = "local " + guid;
    t->CreatedOnServer = onServer;
    t->ModificationDate = modified;
    return t;
}

// A track as another device would have left it on the server().
Json serverTrack(const std::string& uid, plat::DateTime updated) {
    // A brace list becomes a JSON object when each element is a pair that starts with a string,
    // otherwise an array. The outer lists here become objects and the coordinates stay arrays. As
    // in GeoJSON, longitude comes before latitude: 6.5, then 45.5.
    return Json{{"track_uid", uid},
                {"name", "server " + uid},
                {"description", ""},
                {"public", true},
                {"user_id", 42},
                {"record_date", "2026-05-01T08:00:00.000Z"},
                {"updated_at", updated.toIsoString()},
                {"is_route", false},
                {"metadata", nullptr},
                {"linestring",
                 {{"type", "LineString"},
                  {"coordinates", {{6.5, 45.5, 1500, 1.7e9}, {6.6, 45.6, 1600, 1.7e9 + 5}}}}}};
}

// Each test starts with a logged-in user on the loopback server. The table tests also call SetUp
// and TearDown themselves, so state added to this fixture must be reset in SetUp.
struct TrackSyncTest : TrackWorld {
    std::function<void()> duringSync; // run at every frame of a sync

    void SetUp() override {
        TrackWorld::SetUp();
        // Clears the hook of an earlier table row; otherwise the timeout row would keep moving the
        // clock during the rows after it.
        duringSync = nullptr;
        server().addUser(ada());
        logIn(ada());
        // Puts the server clock at 11:00, one hour after the local edit. A track uploaded during a
        // test is stamped with that time and so counts as newer than its local copy.
        server().setNow(kLocalEdit.addSeconds(3600));
    }

    // Waits until the track is stored, so a sync started afterwards finds it. The ASSERTs leave
    // this helper only, not the caller.
    void putLocal(const std::shared_ptr<VL_UserTrack>& t) {
        std::optional<PersistanceActionStatus> s;
        VL_UserTrackLocalPersistanceHandler().Create(t, [&](PersistanceActionStatus st) { s = st; });
        ASSERT_TRUE(pump([&] { return s.has_value(); }));
        ASSERT_EQ(*s, PersistanceActionStatus::success);
    }
    // Drops the status, so a non-null result may also be a track whose points could not be read.
    // Tests that need the points check TrackPoints as well.
    std::shared_ptr<VL_UserTrack> local(const std::string& guid) {
        std::optional<std::shared_ptr<VL_UserTrack>> got;
        VL_UserTrackLocalPersistanceHandler().Read(guid, [&](auto t, PersistanceActionStatus) { got = t; });
        EXPECT_TRUE(pump([&] { return got.has_value(); }));
        return got.value_or(nullptr);
    }
    // Looks at the metadata file alone; the points file needs its own check.
    bool localExists(const std::string& guid) { return fs::exists(folder().path() / "trackMetadata" / guid); }

    // Runs one sync; returns whether its callback came (exactly once).
    bool sync() {
        int calls = 0;
        VL_CloudSyncService::Instance()->SyncTracks([&] { ++calls; });
        const bool came = pump(
            [&] {
                // The hook runs before the callback count is checked, so it can act while the
                // request is still under way.
                if (duringSync) duringSync();
                return calls > 0;
            },
            std::chrono::seconds(20));
        // Gives a wrongly repeated callback time to arrive before the count is compared.
        settle();
        EXPECT_EQ(calls, came ? 1 : 0);
        return came;
    }
    // Counts what the server has received so far, including requests from a sync run in the given
    // step of a row.
    std::size_t countRequests(const std::string& method) {
        const auto all = server().http().requests();
        return static_cast<std::size_t>(
            std::count_if(all.begin(), all.end(), [&](const auto& r) { return r.method == method; }));
    }
    std::vector<std::string> boxTexts() {
        std::vector<std::string> out;
        // A box without a message zone adds an empty string, so the size of the result is still
        // the number of boxes.
        for (KaltoMessageBox* b : harness->world().findObjectsOfType<KaltoMessageBox>())
            out.push_back(b->messageZone ? b->messageZone->text() : std::string());
        return out;
    }
};

// Each row prepares both sides in given, runs one sync and checks the outcome in expect. The steps
// receive the fixture as an argument because the lambdas do not capture it.
TEST_F(TrackSyncTest, EdgeCases) {
    struct Case {
        const char* what;
        std::function<void(TrackSyncTest&)> given;
        std::function<void(TrackSyncTest&)> expect;
    };
    const std::string list = TrackApiServer::listPath("ada");
    const Case table[] = {
        {"nothing on either side: the list is the only request", [](TrackSyncTest&) {},
         [](TrackSyncTest& f) {
             EXPECT_EQ(f.server().http().requestCount(), 1u);
             EXPECT_TRUE(f.boxTexts().empty());
         }},
        {"a local track never uploaded is uploaded with its points, the local file unchanged",
         [](TrackSyncTest& f) { f.putLocal(localTrack("new-1", false)); },
         [](TrackSyncTest& f) {
             auto t = f.server().track("ada", "new-1");
             ASSERT_TRUE(t);
             EXPECT_EQ((*t)["name"], "local new-1");
             EXPECT_EQ((*t)["linestring"]["coordinates"].size(), 3u);
             // Uploading does not mark the local file. The mark arrives when a later sync brings
             // the server copy back, which the next row shows.
             EXPECT_FALSE(f.local("new-1")->CreatedOnServer);
         }},
        {"a later sync takes the server copy (its updated_at is later) and marks it",
         [](TrackSyncTest& f) {
             f.putLocal(localTrack("new-1", false));
             // This is the first sync and does the upload. The loop below runs the second one,
             // which is the sync under test.
             ASSERT_TRUE(f.sync());
         },
         [](TrackSyncTest& f) {
             auto t = f.local("new-1");
             ASSERT_TRUE(t);
             EXPECT_TRUE(t->CreatedOnServer);
             // The local edit was at 10:00 and the upload was stamped 11:00, so the server copy
             // wins and its date replaces the local one. Both sides are compared in universal
             // time.
             EXPECT_EQ(t->ModificationDate.toUniversalTime().ticks(), f.server().now().ticks());
             ASSERT_TRUE(t->TrackPoints);
             EXPECT_EQ(t->TrackPoints->size(), 3u);
         }},
        {"uploads answered 422 count as done and the next one goes on",
         [](TrackSyncTest& f) {
             f.putLocal(localTrack("dup-1", false));
             f.putLocal(localTrack("dup-2", false));
             // The fault answers both uploads with 422. Counting two POSTs shows that the first
             // refusal did not end the sync.
             f.server().http().setFault("POST", TrackApiServer::kInsertPath, {.status = 422});
         },
         [](TrackSyncTest& f) { EXPECT_EQ(f.countRequests("POST"), 2u); }},
        {"a server track without a local twin is downloaded and marked",
         [](TrackSyncTest& f) { f.server().putTrack("ada", serverTrack("srv-1", kLocalEdit)); },
         [](TrackSyncTest& f) {
             auto t = f.local("srv-1");
             ASSERT_TRUE(t);
             EXPECT_EQ(t->TrackName, "server srv-1");
             EXPECT_TRUE(t->CreatedOnServer);
             ASSERT_TRUE(t->TrackPoints);
             EXPECT_EQ(t->TrackPoints->size(), 2u);
         }},
        {"a marked local track the server lacks is deleted locally",
         [](TrackSyncTest& f) { f.putLocal(localTrack("old-1", true)); },
         [](TrackSyncTest& f) {
             EXPECT_FALSE(f.localExists("old-1"));
             // The points file has to go too, or it would remain without any metadata that refers
             // to it.
             EXPECT_FALSE(fs::exists(f.folder().path() / "trackData" / "old-1"));
         }},
        {"local later than the server: the server copy is updated",
         [](TrackSyncTest& f) {
             // The server copy dates from 09:59 and the local one from 10:00, so the local edit is
             // newer by 60 seconds and is sent with PUT.
             f.server().putTrack("ada", serverTrack("both", kLocalEdit.addSeconds(-60)));
             f.putLocal(localTrack("both", true));
         },
         [](TrackSyncTest& f) {
             EXPECT_EQ(f.countRequests("PUT"), 1u);
             EXPECT_EQ((*f.server().track("ada", "both"))["name"], "local both");
         }},
        {"equal dates: nothing moves",
         [](TrackSyncTest& f) {
             f.server().putTrack("ada", serverTrack("same", kLocalEdit));
             f.putLocal(localTrack("same", true));
         },
         [](TrackSyncTest& f) {
             // The list request is the only traffic: with equal dates there is neither a read nor
             // an update.
             EXPECT_EQ(f.server().http().requestCount(), 1u);
             EXPECT_EQ(f.local("same")->TrackName, "local same");
         }},
        {"a wrong token: unauthorized, nothing changed, the login box shown",
         [](TrackSyncTest& f) {
             // The track is marked as being on the server, but the server does not have it. If a
             // refused list were taken for an empty one, the sync would delete it, as it does
             // "old-1". The failure rows below use the same trap.
             f.putLocal(localTrack("keep", true));
             ASSERT_TRUE(f.store->set(SorvinLoginRequests::kTokenKey, "wrong").ok());
         },
         [](TrackSyncTest& f) {
             // After the refusal nothing more is sent, neither a second try nor an upload.
             EXPECT_EQ(f.server().http().requestCount(), 1u);
             EXPECT_TRUE(f.localExists("keep"));
             const auto texts = f.boxTexts();
             ASSERT_EQ(texts.size(), 1u);
             EXPECT_NE(texts[0].find("Log in"), std::string::npos) << texts[0];
         }},
        {"the list answers 500: nothing changed, no box",
         [list](TrackSyncTest& f) {
             f.putLocal(localTrack("keep", true));
             f.server().http().setFault("GET", list, {.status = 500});
         },
         [](TrackSyncTest& f) {
             EXPECT_TRUE(f.localExists("keep"));
             EXPECT_TRUE(f.boxTexts().empty());
         }},
        {"the list is cut short",
         [list](TrackSyncTest& f) {
             f.putLocal(localTrack("keep", true));
             f.server().putTrack("ada", serverTrack("srv-1", kLocalEdit));
             // Part of a list proves nothing about missing tracks, so the sync must neither delete
             // "keep" nor download "srv-1" from it.
             f.server().http().setFault("GET", list, {.truncateBody = true});
         },
         [](TrackSyncTest& f) {
             EXPECT_TRUE(f.localExists("keep"));
             EXPECT_FALSE(f.localExists("srv-1"));
         }},
        {"a 200 list that is not an array",
         [list](TrackSyncTest& f) {
             f.putLocal(localTrack("keep", true));
             // The reply is valid JSON with status 200, so neither the status nor the parser
             // rejects it. The sync has to check that the top level is an array before it
             // concludes that tracks are missing.
             f.server().http().route("GET", list,
                                     vtest::HttpReply{200, "{\"tracks\":[]}", "application/json", {}});
         },
         [](TrackSyncTest& f) { EXPECT_TRUE(f.localExists("keep")); }},
        {"the list takes longer than the timeout",
         [list](TrackSyncTest& f) {
             f.putLocal(localTrack("keep", true));
             // The real delay of 1.5 s keeps the request open long enough for the hook to see it
             // in progress, so the test does not have to wait out the full timeout.
             f.server().http().setFault("GET", list, {.delay = std::chrono::milliseconds(1500)});
             // The transport clock jumps past the 25 s once the request is on its way.
             f.duringSync = [&f] {
                 if (f.server().http().inProgress() > 0) f.clockSeconds = 26.f;
             };
         },
         [](TrackSyncTest& f) { EXPECT_TRUE(f.localExists("keep")); }},
        {"a server track_uid that cannot be a file name is skipped",
         [](TrackSyncTest& f) {
             f.server().putTrack("ada", serverTrack("../../escape", kLocalEdit));
             f.server().putTrack("ada", serverTrack("fine", kLocalEdit));
         },
         [](TrackSyncTest& f) {
             EXPECT_TRUE(f.localExists("fine"));
             EXPECT_FALSE(fs::exists(f.folder().path() / "escape"));
             // Two GETs mean the unusable track_uid was dropped before its track was requested,
             // and that it did not stop "fine" from being fetched.
             EXPECT_EQ(f.countRequests("GET"), 2u) << "the list and one read";
         }},
        {"a 200 read that is not an object writes nothing",
         [](TrackSyncTest& f) {
             f.server().putTrack("ada", serverTrack("odd", kLocalEdit));
             // The list still works and names the track; just the read of that track answers with
             // an array. Its status of 200 must not be enough to create a file.
             f.server().http().route("GET", TrackApiServer::trackPath("ada", "odd"),
                                     vtest::HttpReply{200, "[1,2]", "application/json", {}});
         },
         [](TrackSyncTest& f) { EXPECT_FALSE(f.localExists("odd")); }},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        // The test framework has already called SetUp once, so each row first ends the running
        // world and then starts a new one. The last world is ended by the framework.
        TearDown();
        SetUp();
        c.given(*this);
        const std::size_t before = server().http().requestCount();
        (void)before;
        // The callback is required in the failure rows as well: a sync that gave up without
        // answering would fail here.
        ASSERT_TRUE(sync());
        c.expect(*this);
        // An ASSERT inside a lambda leaves that lambda alone. This check is what ends the table
        // after such a failure.
        if (HasFatalFailure()) return;
    }
}

// Every request of the server store carries the account headers, goes to the main host and is
// answered as the store promises.
TEST_F(TrackSyncTest, ServerStoreAnswers) {
    VL_UserTrackServerPersistanceHandler srv;
    std::optional<PersistanceActionStatus> created;
    srv.Create(localTrack("up", false), [&](PersistanceActionStatus s) { created = s; });
    ASSERT_TRUE(pump([&] { return created.has_value(); }));
    EXPECT_EQ(*created, PersistanceActionStatus::success);
    // Emptied so that the answer to the first Create cannot satisfy the next pump.
    created.reset();
    // The same GUID a second time must be reported as already_exists, which callers can tell apart
    // from failed.
    srv.Create(localTrack("up", false), [&](PersistanceActionStatus s) { created = s; });
    ASSERT_TRUE(pump([&] { return created.has_value(); }));
    EXPECT_EQ(*created, PersistanceActionStatus::already_exists);

    // Two levels of absence are kept apart: an empty optional means no answer yet, while a null
    // pointer inside it means the answer came without a track.
    std::optional<std::shared_ptr<VL_UserTrack>> read;
    srv.Read("up", [&](auto t, PersistanceActionStatus s) {
        EXPECT_EQ(s, PersistanceActionStatus::success);
        read = t;
    });
    ASSERT_TRUE(pump([&] { return read.has_value(); }));
    ASSERT_TRUE(*read);
    EXPECT_EQ((*read)->TrackName, "local up");
    ASSERT_TRUE((*read)->TrackPoints);
    EXPECT_EQ((*read)->TrackPoints->size(), 3u);

    int deleted = 0;
    srv.Delete("up", [&] { ++deleted; });
    ASSERT_TRUE(pump([&] { return deleted == 1; }));
    EXPECT_FALSE(server().track("ada", "up"));

    read.reset();
    srv.Read("up", [&](auto t, PersistanceActionStatus s) {
        EXPECT_EQ(s, PersistanceActionStatus::failed);
        read = t;
    });
    ASSERT_TRUE(pump([&] { return read.has_value(); }));
    EXPECT_EQ(*read, nullptr);

    // Runs over the requests sent so far, so the repeated Create and the failed Read must carry
    // the headers as well.
    for (const auto& r : server().http().requests()) {
        EXPECT_EQ(r.header("email"), "ada@example.org") << r.path;
        EXPECT_EQ(r.header("user-token"), ada().token) << r.path;
    }
    // Refused GUIDs send nothing.
    const std::size_t sent = server().http().requestCount();
    std::optional<PersistanceActionStatus> refused;
    srv.Create(localTrack("../x", false), [&](PersistanceActionStatus s) { refused = s; });
    ASSERT_TRUE(pump([&] { return refused.has_value(); }));
    EXPECT_EQ(*refused, PersistanceActionStatus::failed);
    EXPECT_EQ(server().http().requestCount(), sent);
}

// The account headers never leave the main host: with a main host that is neither https nor
// loopback, nothing is sent.
TEST_F(TrackSyncTest, NoAccountHeadersOffTheMainHost) {
    // The host setting itself accepts this address; the refusal has to come when the request is
    // made. Names under .invalid are reserved and do not resolve.
    ASSERT_TRUE(plat::HostSettings::shared().setHost(plat::HostRole::Main, "http://example.invalid"));
    std::optional<PersistanceActionStatus> status;
    VL_UserTrackServerPersistanceHandler().List([&](auto, PersistanceActionStatus s) { status = s; });
    ASSERT_TRUE(pump([&] { return status.has_value(); }));
    EXPECT_EQ(*status, PersistanceActionStatus::failed);
    // Counted at the loopback server, this shows that the request did not fall back to the former
    // host.
    EXPECT_EQ(server().http().requestCount(), 0u);
}

TEST_F(TrackSyncTest, AltitudeFixOverTheTerrainServer) {
    struct Case {
        const char* what;
        std::function<void(TrackSyncTest&)> given;
        bool success;
        // The altitude expected at every point afterwards: 1234.5 when the fix succeeds, or the
        // 1000 that localTrack sets when it fails. Both are exact as floats, so == is enough.
        float alt0;
    };
    // The track has three points, so the count errors give four or two values. Either way the
    // whole answer is refused, since values could no longer be matched to points with certainty.
    const Case table[] = {
        {"one elevation per point", [](TrackSyncTest&) {}, true, 1234.5f},
        {"one value too many", [](TrackSyncTest& f) { f.server().setElevationCountError(1); }, false, 1000.f},
        {"one value too few", [](TrackSyncTest& f) { f.server().setElevationCountError(-1); }, false, 1000.f},
        {"server error",
         [](TrackSyncTest& f) {
             f.server().http().setFault("POST", TrackApiServer::kElevationsPath, {.status = 500});
         },
         false, 1000.f},
        {"cut short",
         [](TrackSyncTest& f) {
             f.server().http().setFault("POST", TrackApiServer::kElevationsPath, {.truncateBody = true});
         },
         false, 1000.f},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.given(*this);
        auto track = localTrack("alt", false);
        int ok = 0, failed = 0;
        track->fixAltitudesAsync([&] { ++ok; }, [&] { ++failed; }, false);
        ASSERT_TRUE(pump([&] { return ok + failed > 0; }));
        // Waiting on after the first callback shows whether the other one, or the same one again,
        // follows. Exactly one of the two may run, and once.
        settle();
        EXPECT_EQ(ok, c.success ? 1 : 0);
        EXPECT_EQ(failed, c.success ? 0 : 1);
        // Each point is checked, so a failure that had already changed some of the altitudes would
        // be found.
        for (const auto& p : *track->TrackPoints)
            EXPECT_EQ(p->altitude, c.alt0);
        const auto reqs = server().http().requests();
        // One request covers the three points, and a failed one is not repeated.
        ASSERT_EQ(reqs.size(), 1u);
        EXPECT_FALSE(reqs[0].hasHeader("user-token")) << "the terrain server gets no account headers";
    }
}

} // namespace
