// The tracks on the device: exact round trips of the two files, what List reads, Delete, GUID
// refusals and damaged files.
#include "tracks/VL_UserTrackLocalPersistanceHandler.h"

#include "app/records/VL_SerializedFileWriter.h"
#include "platform/storage/Files.h"
#include "tests/tracks/TrackWorld.h"
#include "tracks/VL_ActivityType.h"
#include "tracks/VL_RouteWayPoint.h"
#include "tracks/VL_UserTrackStoredForm.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>

namespace {

using vtest::TrackWorld;
namespace fs = std::filesystem;
using Store = VL_UserTrackLocalPersistanceHandler;

// Builds a quiet NaN with a chosen payload: 0x7fc00000 sets the whole exponent and the quiet bit,
// and the mask keeps the payload in the 22 bits below them. For example nanWithPayload(0x1234) has
// the bits 0x7fc01234. A store that turned every NaN into one standard value would lose those low
// bits.
float nanWithPayload(std::uint32_t payload) {
    return std::bit_cast<float>(0x7fc00000u | (payload & 0x3fffffu));
}

// Floats are compared by bit pattern because == cannot judge an exact round trip: a NaN is not
// equal to itself, while -0.0f equals 0.0f although their bits are 0x80000000 and 0.
std::uint32_t bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

// The three fields set here hold values that a plain == or a trip through text could blur.
// trackReferenceGUID and locationID are left to the caller.
std::shared_ptr<VL_Location> point(float lat, float lng, float alt, plat::DateTime when) {
    auto p = std::make_shared<VL_Location>(lat, lng, alt, when);
    p->bearing = -0.0f;
    p->verticalAccuracy = nanWithPayload(0x1234);
    p->horizontalAccuracy = std::numeric_limits<float>::infinity();
    return p;
}

// A track that uses every stored field, with awkward values.
std::shared_ptr<VL_UserTrack> fullTrack(std::string guid, std::size_t points) {
    auto t = std::make_shared<VL_UserTrack>();
    t->GUID = std::move(guid);
    // The tick count uses its last digits, so a store that rounded even to tens of ticks would
    // turn ...789 into ...780 or ...790 and fail the comparison.
    t->ModificationDate = plat::DateTime(638'000'000'123'456'789, plat::DateTimeKind::Local);
    t->CreatedOnServer = true;
    // Quotes, a backslash and a line feed would corrupt a format that wrote texts without escaping
    // them or storing their length.
    t->TrackName = "Col \"du\" \\ Lac\nnord";
    t->TrackDescription = "";
    t->IsPublic = true;
    t->RecordDate = plat::DateTime(637'000'000'000'000'001, plat::DateTimeKind::Utc);
    auto activity = std::make_shared<VL_ActivityType>();
    activity->serverID = 9;
    activity->name = "Parapente";
    activity->imageUrl = "pg";
    activity->list_order = -2;
    activity->enumCorrespondance = activities::paragliding;
    t->ActivityType = activity;
    t->UserID = -7;
    t->IsRoute = true;
    t->isStrava = true;
    // The first waypoint has explicit flags and a location; the second is left as constructed, so
    // default values must survive the files too.
    auto w = std::make_shared<VL_RouteWayPoint>(point(45.5f, 6.25f, 2000.f, plat::DateTime(5)));
    w->useTrails = false;
    w->invisibleWaypoint = true;
    t->Waypoints = {w, std::make_shared<VL_RouteWayPoint>()};
    t->EstimatedDistance = -0.0f;
    t->EstimatedElevationGain = nanWithPayload(0x2a);
    t->EstimatedDuration = plat::TimeSpan{-12'345'678'901};
    // The smallest positive float has the bit pattern 1. Arithmetic or conversion that flushes
    // denormals would give back 0.
    t->EstimatedElevationLoss = std::numeric_limits<float>::denorm_min();
    t->MaxAlt = 4808.7f;
    t->MinAlt = -0.0f;
    // The list exists even when points is 0, so that case means an empty list. A test that wants
    // no list sets TrackPoints to null afterwards.
    t->TrackPoints = std::make_shared<VL_LocationList>();
    // Points take these dates in turn by i % 3, so a track needs three points to cover
    // Unspecified, Utc and Local. The last date also sits at the upper limit of the tick range.
    const plat::DateTime kinds[] = {plat::DateTime(1, plat::DateTimeKind::Unspecified),
                                    plat::DateTime(636'000'000'000'000'007, plat::DateTimeKind::Utc),
                                    plat::DateTime(plat::DateTime::kMaxTicks, plat::DateTimeKind::Local)};
    for (std::size_t i = 0; i < points; ++i) {
        // The latitude grows with the index (45, 46, 47), so points that come back in another
        // order are noticed.
        auto p = point(45.f + static_cast<float>(i), 6.f, 1000.f, kinds[i % 3]);
        // Points 0 and 2 get an empty text and point 1 gets none. Comparing the optionals tells
        // the two apart, where comparing plain strings would not.
        if (i % 2 == 0)
            p->trackReferenceGUID = "";
        else
            p->trackReferenceGUID = std::nullopt;
        p->locationID = i == 0 ? "" : "3f2504e0-4f89-11d3-9a0c-0305e82c3301";
        t->TrackPoints->push_back(p);
    }
    return t;
}

// EXPECT rather than ASSERT lets one run report every field that differs. The date kind is checked
// beside the ticks because equal ticks of another kind mean another moment.
void expectSameLocation(const VL_Location& a, const VL_Location& b) {
    EXPECT_EQ(bits(a.lat), bits(b.lat));
    EXPECT_EQ(bits(a.lng), bits(b.lng));
    EXPECT_EQ(bits(a.altitude), bits(b.altitude));
    EXPECT_EQ(bits(a.bearing), bits(b.bearing));
    EXPECT_EQ(bits(a.verticalAccuracy), bits(b.verticalAccuracy));
    EXPECT_EQ(bits(a.horizontalAccuracy), bits(b.horizontalAccuracy));
    EXPECT_EQ(a.dateTime.ticks(), b.dateTime.ticks());
    EXPECT_EQ(a.dateTime.kind(), b.dateTime.kind());
    EXPECT_EQ(a.trackReferenceGUID, b.trackReferenceGUID);
    EXPECT_EQ(a.locationID, b.locationID);
}

// An ASSERT here leaves this helper, not the test that called it. Sizes and null pointers are
// therefore asserted before anything is indexed or dereferenced.
void expectSameTrack(const VL_UserTrack& a, const VL_UserTrack& b, bool withPoints) {
    EXPECT_EQ(a.GUID, b.GUID);
    EXPECT_EQ(a.ModificationDate.ticks(), b.ModificationDate.ticks());
    EXPECT_EQ(a.ModificationDate.kind(), b.ModificationDate.kind());
    EXPECT_EQ(a.CreatedOnServer, b.CreatedOnServer);
    EXPECT_EQ(a.TrackName, b.TrackName);
    EXPECT_EQ(a.TrackDescription, b.TrackDescription);
    EXPECT_EQ(a.IsPublic, b.IsPublic);
    EXPECT_EQ(a.RecordDate.ticks(), b.RecordDate.ticks());
    EXPECT_EQ(a.RecordDate.kind(), b.RecordDate.kind());
    // Compares whether the pointers are null before looking behind them: two nulls pass and skip
    // the fields, and one null alone stops the helper before it is dereferenced.
    ASSERT_EQ(a.ActivityType == nullptr, b.ActivityType == nullptr);
    if (a.ActivityType) {
        EXPECT_EQ(a.ActivityType->serverID, b.ActivityType->serverID);
        EXPECT_EQ(a.ActivityType->name, b.ActivityType->name);
        EXPECT_EQ(a.ActivityType->imageUrl, b.ActivityType->imageUrl);
        EXPECT_EQ(a.ActivityType->list_order, b.ActivityType->list_order);
        EXPECT_EQ(a.ActivityType->enumCorrespondance, b.ActivityType->enumCorrespondance);
    }
    EXPECT_EQ(a.UserID, b.UserID);
    EXPECT_EQ(a.IsRoute, b.IsRoute);
    EXPECT_EQ(a.isStrava, b.isStrava);
    ASSERT_EQ(a.Waypoints.size(), b.Waypoints.size());
    for (std::size_t i = 0; i < a.Waypoints.size(); ++i) {
        EXPECT_EQ(a.Waypoints[i]->useTrails, b.Waypoints[i]->useTrails);
        EXPECT_EQ(a.Waypoints[i]->invisibleWaypoint, b.Waypoints[i]->invisibleWaypoint);
        ASSERT_EQ(a.Waypoints[i]->Location == nullptr, b.Waypoints[i]->Location == nullptr);
        if (a.Waypoints[i]->Location)
            expectSameLocation(*a.Waypoints[i]->Location, *b.Waypoints[i]->Location);
    }
    EXPECT_EQ(bits(a.EstimatedDistance), bits(b.EstimatedDistance));
    EXPECT_EQ(bits(a.EstimatedElevationGain), bits(b.EstimatedElevationGain));
    EXPECT_EQ(a.EstimatedDuration.ticks, b.EstimatedDuration.ticks);
    EXPECT_EQ(bits(a.EstimatedElevationLoss), bits(b.EstimatedElevationLoss));
    EXPECT_EQ(bits(a.MaxAlt), bits(b.MaxAlt));
    EXPECT_EQ(bits(a.MinAlt), bits(b.MinAlt));
    // With withPoints false the comparison ends before the point list, which suits tracks that
    // were loaded from metadata alone.
    if (!withPoints) return;
    ASSERT_EQ(a.TrackPoints == nullptr, b.TrackPoints == nullptr);
    if (!a.TrackPoints) return;
    ASSERT_EQ(a.TrackPoints->size(), b.TrackPoints->size());
    for (std::size_t i = 0; i < a.TrackPoints->size(); ++i)
        expectSameLocation(*(*a.TrackPoints)[i], *(*b.TrackPoints)[i]);
}

// Turns the callback interface of the store into calls that return a result: each helper starts
// the work, pumps until the callback has filled an optional, then returns its content. If no
// answer comes, the EXPECT fails and the result is failed.
struct TrackStoreTest : TrackWorld {
    PersistanceActionStatus create(const std::shared_ptr<VL_UserTrack>& t) {
        std::optional<PersistanceActionStatus> got;
        // The handler is a temporary destroyed at the end of this statement, before pump starts.
        // Work still pending must therefore not depend on that object staying alive.
        Store().Create(t, [&](PersistanceActionStatus s) { got = s; });
        EXPECT_TRUE(pump([&] { return got.has_value(); }));
        return got.value_or(PersistanceActionStatus::failed);
    }
    // Returns track and status together because they are not redundant: a failed read can still
    // carry a track, as ReadOfDamagedFiles checks.
    std::pair<std::shared_ptr<VL_UserTrack>, PersistanceActionStatus> read(const std::string& guid) {
        std::optional<std::pair<std::shared_ptr<VL_UserTrack>, PersistanceActionStatus>> got;
        Store().Read(guid,
                     [&](std::shared_ptr<VL_UserTrack> t, PersistanceActionStatus s) { got.emplace(t, s); });
        EXPECT_TRUE(pump([&] { return got.has_value(); }));
        return got.value_or(std::pair{nullptr, PersistanceActionStatus::failed});
    }
    std::pair<std::vector<std::shared_ptr<VL_UserTrack>>, PersistanceActionStatus> list() {
        std::optional<std::pair<std::vector<std::shared_ptr<VL_UserTrack>>, PersistanceActionStatus>> got;
        Store().List([&](std::vector<std::shared_ptr<VL_UserTrack>> l, PersistanceActionStatus s) {
            got.emplace(std::move(l), s);
        });
        EXPECT_TRUE(pump([&] { return got.has_value(); }));
        return got.value_or(
            std::pair{std::vector<std::shared_ptr<VL_UserTrack>>{}, PersistanceActionStatus::failed});
    }
    fs::path meta(const std::string& g) { return folder().path() / "trackMetadata" / g; }
    fs::path data(const std::string& g) { return folder().path() / "trackData" / g; }
};

TEST_F(TrackStoreTest, FoldersAreCreatedWithTheStore) {
    // Constructing the store is enough; no track has to be created first for the folders to exist.
    Store created;
    EXPECT_TRUE(fs::is_directory(folder().path() / "trackMetadata"));
    EXPECT_TRUE(fs::is_directory(folder().path() / "trackData"));
}

// Every stored value reads back exactly: float bits (NaN payloads, -0.0, infinity, denormals),
// date ticks with their kind, absent versus empty texts, points and activity. Tracks of 0, 1, 2
// and 3 points, and a track without a point list.
TEST_F(TrackStoreTest, RoundTripIsExact) {
    for (std::size_t n : {0u, 1u, 2u, 3u}) {
        SCOPED_TRACE(n);
        auto t = fullTrack("trk-" + std::to_string(n), n);
        ASSERT_EQ(create(t), PersistanceActionStatus::success);
        auto [back, status] = read(t->GUID);
        ASSERT_EQ(status, PersistanceActionStatus::success);
        ASSERT_TRUE(back);
        // For n = 0 this matters most: an empty list must come back as an empty list, not as null.
        // The track without a list below checks the opposite direction.
        ASSERT_TRUE(back->TrackPoints);
        expectSameTrack(*t, *back, true);
    }
    auto bare = fullTrack("no-points", 0);
    // Covers the absent parts: no point list, no activity and no waypoints. Null must come back as
    // null and not as a default object.
    bare->TrackPoints = nullptr;
    bare->ActivityType = nullptr;
    bare->Waypoints.clear();
    ASSERT_EQ(create(bare), PersistanceActionStatus::success);
    auto [back, status] = read("no-points");
    ASSERT_EQ(status, PersistanceActionStatus::success);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->TrackPoints, nullptr);
    EXPECT_EQ(back->ActivityType, nullptr);
    expectSameTrack(*bare, *back, true);
}

TEST_F(TrackStoreTest, UpdateReplacesBothFiles) {
    auto t = fullTrack("trk", 3);
    ASSERT_EQ(create(t), PersistanceActionStatus::success);
    // The new version differs in both files: the name is kept with the metadata, and the point
    // count drops from 3 to 1 in the points file. If either file stayed old, one of the checks
    // below would fail.
    auto changed = fullTrack("trk", 1);
    changed->TrackName = "renamed";
    int done = 0;
    Store().Update(changed, [&] { ++done; });
    ASSERT_TRUE(pump([&] { return done == 1; }));
    auto [back, status] = read("trk");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->TrackName, "renamed");
    ASSERT_TRUE(back->TrackPoints);
    EXPECT_EQ(back->TrackPoints->size(), 1u);
}

// List reads only the track files directly in the folder: no subfolder, no temporary file of an
// interrupted write; a damaged file is skipped and the rest still answers success.
TEST_F(TrackStoreTest, ListSkipsSubfoldersTemporaryAndDamagedFiles) {
    ASSERT_EQ(create(fullTrack("a", 2)), PersistanceActionStatus::success);
    ASSERT_EQ(create(fullTrack("b", 0)), PersistanceActionStatus::success);
    // Both copies are valid metadata with the GUID "a", so reading either one would show up as a
    // second "a" in the list, for example {"a", "a", "b"}.
    fs::create_directories(meta("sub"));
    fs::copy_file(meta("a"), meta("sub") / "c");
    fs::copy_file(meta("a"), folder().path() / "trackMetadata" / ".a.vtmp-ab12cd");
    { std::ofstream(meta("damaged")) << "VLSF but not really"; }
    // Another stored type is no track either.
    ASSERT_TRUE(
        VL_SerializedFileWriter<VL_LocationList>::WriteSerializedDataFile(meta("points"), VL_LocationList{})
            .ok());
    // The capture is set up after the files are prepared, so the message looked for below belongs
    // to the listing.
    vtest::LogCapture log;
    auto [tracks, status] = list();
    EXPECT_EQ(status, PersistanceActionStatus::success);
    std::vector<std::string> names;
    for (auto& t : tracks) {
        names.push_back(t->GUID);
        EXPECT_EQ(t->TrackPoints, nullptr) << "listed without points";
    }
    // Directory order is not specified, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(log.contains("damaged"));
}

TEST_F(TrackStoreTest, ListOfAnEmptyStore) {
    auto [tracks, status] = list();
    // An empty store is a success with no tracks, not a failure.
    EXPECT_EQ(status, PersistanceActionStatus::success);
    EXPECT_TRUE(tracks.empty());
}

TEST_F(TrackStoreTest, DeleteAnswersOnceAfterBothFilesAreGone) {
    ASSERT_EQ(create(fullTrack("gone", 2)), PersistanceActionStatus::success);
    int calls = 0;
    bool filesGoneAtCallback = false;
    // The files are checked inside the callback, because a check after pumping could not tell
    // whether the answer came too early.
    Store().Delete("gone", [&] {
        ++calls;
        filesGoneAtCallback = !fs::exists(meta("gone")) && !fs::exists(data("gone"));
    });
    ASSERT_TRUE(pump([&] { return calls > 0; }));
    // Pumping stops at the first callback. Settling afterwards gives a wrong second one the chance
    // to arrive and be counted.
    settle();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(filesGoneAtCallback);
    // A second delete of a missing track is no error and still answers once.
    Store().Delete("gone", [&] { ++calls; });
    settle();
    EXPECT_EQ(calls, 2);
}

// Points are written before metadata: a metadata file never stands without its points. A lost
// points file makes Read fail (with the metadata), so no sync copies a pointless track around.
TEST_F(TrackStoreTest, ReadOfDamagedFiles) {
    auto [none, missing] = read("nothing-here");
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(missing, PersistanceActionStatus::failed);

    ASSERT_EQ(create(fullTrack("half", 2)), PersistanceActionStatus::success);
    // Removing the points file alone leaves the metadata readable. The read then answers failed
    // but still hands over the track, with TrackPoints null, so callers must check the status and
    // not just the pointer.
    fs::remove(data("half"));
    auto [partial, status] = read("half");
    EXPECT_EQ(status, PersistanceActionStatus::failed);
    ASSERT_TRUE(partial);
    // fullTrack gives the same name whatever the GUID, so a throwaway track supplies the expected
    // text.
    EXPECT_EQ(partial->TrackName, fullTrack("x", 0)->TrackName);
    EXPECT_EQ(partial->TrackPoints, nullptr);

    { std::ofstream(meta("cut")) << "VLSF"; }
    auto [cut, cutStatus] = read("cut");
    EXPECT_EQ(cut, nullptr);
    EXPECT_EQ(cutStatus, PersistanceActionStatus::failed);
}

TEST_F(TrackStoreTest, UnsafeGUIDsNeverBecomePaths) {
    // The explicit length 5 keeps the zero byte and the x after it; without it the string would
    // end at "nul", an ordinary name. The 129 letters are one more than the longest accepted GUID.
    const std::string bad[] = {
        "", ".", "..", "../escape", "a/b", std::string("nul\0x", 5), "sp ace", std::string(129, 'a')};
    for (const std::string& g : bad) {
        SCOPED_TRACE(g);
        vtest::LogCapture log;
        EXPECT_EQ(create(fullTrack(g, 1)), PersistanceActionStatus::failed);
        auto [t, s] = read(g);
        EXPECT_EQ(t, nullptr);
        EXPECT_EQ(s, PersistanceActionStatus::failed);
        int calls = 0;
        Store().Update(fullTrack(g, 1), [&] { ++calls; });
        Store().Delete(g, [&] { ++calls; });
        // There is no pump before this check: for a refused GUID, Update and Delete must run their
        // callbacks before they return.
        EXPECT_EQ(calls, 2);
        EXPECT_TRUE(log.contains("refused"));
    }
    // This is where "../escape" would land if it were appended to the trackMetadata folder.
    EXPECT_FALSE(fs::exists(folder().path() / "escape"));
    EXPECT_EQ(
        std::distance(fs::directory_iterator(folder().path() / "trackMetadata"), fs::directory_iterator()),
        0);
    // Checks the limit from the accepted side: 128 characters still work. It comes after the empty
    // folder check because it does create a file.
    EXPECT_EQ(create(fullTrack(std::string(128, 'a'), 1)), PersistanceActionStatus::success);
}

} // namespace
