// The track library on the real "Map" scene: tracks stored in a temporary data folder, the sync and
// the thumbnails through the loopback track API and its image proxy, rows opened from the side menu.
#include "tests/tracks/TrackLibraryFixture.h"

#include "app/VL_LazyLoadedImage.h"
#include "app/ValloraLoadingMessage.h"
#include "app/Vallora_AppViewManager.h"
#include "engine/ui/KaltoMessageBox.h"
#include "platform/device/FileExport.h"
#include "platform/device/GeoLocationUtils.h"
#include "platform/device/ShareSheet.h"
#include "platform/i18n/LocalizationManager.h"
#include "platform/image/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LineChart.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "services/VL_RequireAccountPopupUtil.h"
#include "tracks/ActivityIcon.h"
#include "tracks/SorvinUserTracksCtrl.h"
#include "tracks/VL_ActivityType.h"
#include "tracks/VL_TrackPreviewCtrl.h"
#include "tracks/VL_TrackPreviewService.h"
#include "tracks/VL_TrackRecorderService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

using vtest::day;
using vtest::Library;
using vtest::Stored;
using Json = nlohmann::ordered_json;

// Expected texts are looked up through the same localization manager as the screen's own texts, so
// the checks compare terms and not the wording of one language.
std::string tr(const char* term) {
    return plat::LocalizationManager::instance().getTranslation(term);
}

// Reads the whole file as raw bytes; binary mode keeps line endings as written, so the result can
// be compared byte for byte. A file that cannot be opened gives an empty string, because the
// iterator then equals the end at once.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The dates interleave on purpose: a-new is of May, s-mid of April, b-old of March, so the
// server's track has to land in the middle and not just be appended. c-route is the newest of all,
// yet as a route it must appear in neither list.
TEST(TrackLibrary, ShowsTheDeviceListThenTheListAfterTheSync) {
    Library lib;
    lib.store({{"b-old", day(3, 1)}, {"a-new", day(5, 1)}, {"c-route", day(6, 1), true}});
    // Recorded on another device: only the sync brings it.
    lib.server.putTrack(
        "ada", Json{{"track_uid", "s-mid"},
                    {"name", "name s-mid"},
                    {"description", ""},
                    {"public", true},
                    {"user_id", 42},
                    {"record_date", "2026-04-01T08:00:00.000Z"},
                    {"is_route", false},
                    {"metadata", nullptr},
                    {"linestring", {{"type", "LineString"}, {"coordinates", {{6.5, 45.5, 1500, 1.7e9}}}}}});
    // Capturing starts before the library opens, so the count of refresh lines further down covers
    // both passes over the device's store.
    vtest::LogCapture log;

    lib.menu().DisplayUserTracksList();
    ASSERT_NE(lib.view(), nullptr);
    EXPECT_TRUE(lib.view()->activeInHierarchy());
    EXPECT_EQ(lib.list().pageTitle.get()->text(), tr("UserTracks/WindowTitle"));
    // Both flags must be up as soon as the call returns, with no frame in between: the waits below
    // watch for them to drop, and would end at once if they were raised later.
    EXPECT_TRUE(lib.list().loadingLocalTracks);
    EXPECT_TRUE(lib.list().loadingServerTracks);
    lib.run->frame();
    EXPECT_TRUE(lib.spinner().activeSelf()) << "the spinner shows while loading";
    EXPECT_EQ(lib.panel().child(0), &lib.spinner()) << "in the first place";

    // First the device's list, while the sync is still under way.
    ASSERT_TRUE(lib.pump([&] { return !lib.list().loadingLocalTracks; }));
    // This has to follow the wait directly. Any further frame could let the sync finish, and the
    // list would no longer be the one read from the device alone.
    EXPECT_TRUE(lib.list().loadingServerTracks);
    EXPECT_EQ(lib.names(), Library::namesOf({"a-new", "b-old"}));
    EXPECT_FALSE(log.contains("trackSyncDone"));

    // Then the device's list again, with the server's track.
    ASSERT_TRUE(lib.loaded());
    EXPECT_EQ(lib.names(), Library::namesOf({"a-new", "s-mid", "b-old"}));
    EXPECT_EQ(lib.list().shownGUIDs(), (std::vector<std::string>{"a-new", "s-mid", "b-old"}));
    EXPECT_TRUE(log.contains("trackSyncDone"));
    const auto lines = log.lines();
    // One refresh belongs to the first read and one to the read after the sync. A count of one
    // would mean the server's track came some other way, a count of three that the list was
    // rebuilt once too often.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.find("Refreshing list from local storage") != std::string::npos;
                            }),
              2);
    EXPECT_TRUE(lib.server.track("ada", "a-new")) << "the sync uploaded the device's tracks";
    lib.run->frame();
    EXPECT_FALSE(lib.spinner().activeSelf());
}

// Each case builds its own Library, so neither stored tracks nor the mode last shown carry over
// from one case to the next.
TEST(TrackLibrary, RowsFollowTheModeAndTheRecordDate) {
    struct Case {
        const char* what;
        std::vector<Stored> stored;
        bool routes;
        std::vector<std::string> expected;
    };
    // Four tracks share this date, with the newest (e3) and the oldest (e5) stored in between
    // them. The order must come out as e3, then e1, e2, e4, e6, then e5; sorting upwards and
    // reversing the result would give e6, e4, e2, e1 in the middle and fail.
    const plat::DateTime same = day(5, 5);
    const Case table[] = {
        {"newest first",
         {{"t1", day(1, 1)}, {"t2", day(3, 1)}, {"t3", day(2, 1)}},
         false,
         {"t2", "t3", "t1"}},
        {"equal dates keep the store's (name) order among the others",
         {{"e1", same}, {"e2", same}, {"e3", day(9, 9)}, {"e4", same}, {"e5", day(1, 1)}, {"e6", same}},
         false,
         {"e3", "e1", "e2", "e4", "e6", "e5"}},
        {"the route list holds routes only",
         {{"r1", day(1, 1), true}, {"r2", day(1, 2)}, {"r3", day(1, 3), true}},
         true,
         {"r3", "r1"}},
        {"the track list holds tracks only",
         {{"r1", day(1, 1), true}, {"r2", day(1, 2)}, {"r3", day(1, 3), true}},
         false,
         {"r2"}},
        {"an empty store gives no row", {}, false, {}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        Library lib;
        lib.store(c.stored);
        if (c.routes)
            lib.menu().DisplayUserRoutesList();
        else
            lib.menu().DisplayUserTracksList();
        ASSERT_TRUE(lib.loaded());
        // An empty store runs through the same checks: the load has to finish and both lists have
        // to come back empty, not stay in the loading state.
        EXPECT_EQ(lib.list().shownGUIDs(), c.expected);
        EXPECT_EQ(lib.names(), Library::namesOf(c.expected));
        EXPECT_EQ(lib.list().pageTitle.get()->text(),
                  tr(c.routes ? "Routes/WindowTitle" : "UserTracks/WindowTitle"));
    }
}

// The two modes share one list, so rows of the old mode must not stay under the new title while
// the read is under way. Reopening the same mode has no such conflict and keeps its rows to avoid
// a blank list.
TEST(TrackLibrary, AModeSwitchEmptiesTheListFirstAndTheSameModeKeepsItsRows) {
    Library lib;
    lib.store({{"t1", day(1, 1)}, {"t2", day(2, 1)}, {"r1", day(3, 1), true}});
    lib.menu().DisplayUserTracksList();
    ASSERT_TRUE(lib.loaded());
    ASSERT_EQ(lib.names(), Library::namesOf({"t2", "t1"}));

    lib.menu().DisplayUserRoutesList();
    // No frame runs between the switch and this check, so the rows have to be gone within the call
    // itself.
    EXPECT_TRUE(lib.names().empty()) << "the tracks go before the routes are read";
    EXPECT_TRUE(lib.list().shownGUIDs().empty());
    ASSERT_TRUE(lib.loaded());
    EXPECT_EQ(lib.names(), Library::namesOf({"r1"}));

    lib.menu().DisplayUserRoutesList();
    EXPECT_EQ(lib.names(), Library::namesOf({"r1"})) << "same mode: the rows stay until the read answers";
    EXPECT_TRUE(lib.list().loadingLocalTracks);
    // The read may or may not have answered after this frame. Either way there has to be exactly
    // one row: none would mean a late clearing, two that the new rows were added to the old ones.
    lib.run->frame();
    EXPECT_EQ(lib.names().size(), 1u);
    ASSERT_TRUE(lib.loaded());
    EXPECT_EQ(lib.names(), Library::namesOf({"r1"}));

    lib.menu().DisplayUserTracksList();
    EXPECT_TRUE(lib.names().empty());
    ASSERT_TRUE(lib.loaded());
    EXPECT_EQ(lib.names(), Library::namesOf({"t2", "t1"}));
}

TEST(TrackLibrary, RowsShowTheActivityIconOrNone) {
    Library lib;
    // The dates fall from 4 to 1 January in the order of storing, so the newest-first rows come
    // out as hike, glide, unknown, none and line up by index with the expected table below.
    lib.store({{"hike", day(1, 4), false, 1},
               {"glide", day(1, 3), false, 9},
               {"unknown", day(1, 2), false, 77},
               {"none", day(1, 1), false, 0}});
    lib.menu().DisplayUserTracksList();
    ASSERT_TRUE(lib.loaded());
    const auto rows = lib.rows();
    ASSERT_EQ(rows.size(), 4u);
    const VL_ActivityTypeService* types = VL_ActivityTypeService::Instance();
    ASSERT_NE(types, nullptr);
    struct Expect {
        std::int32_t id;
        bool icon;
    };
    const Expect expected[] = {{1, true}, {9, true}, {77, false}, {0, false}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(lib.names()[i]);
        // The icon's object must exist in every row, also where the activity has no icon. Such a
        // row switches the object off instead of lacking it, so the check is on its active flag.
        plat::SceneObject* type = rows[i]->find(VL_UserTrackListService::kTrackTypeChild);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->activeSelf(), expected[i].icon);
        if (expected[i].icon) {
            // The sprite is compared with the one for the same activity id, so a row that shows
            // the icon of another activity fails too.
            EXPECT_EQ(type->getComponent<plat::ui::Image>()->sprite(),
                      activitySprite(types->getActivityTypeWithId(expected[i].id).get()));
        }
    }
}

TEST(TrackLibrary, ThumbnailsLoadThroughTheProxyOnlyOnceOnScreen) {
    Library lib;
    std::vector<Stored> many;
    // GUIDs run from m10 on 1 January to m23 on 14 January. With the newest first, row 0 is m23
    // and row 13 is m10, the reverse of the order of storing.
    for (int i = 0; i < 14; ++i)
        many.push_back({"m" + std::to_string(10 + i), day(1, 1 + i)});
    lib.store(many);
    lib.menu().DisplayUserTracksList();
    ASSERT_TRUE(lib.loaded());
    const auto rows = lib.rows();
    ASSERT_EQ(rows.size(), 14u);
    const auto guids = lib.list().shownGUIDs();
    auto thumb = [&](std::size_t i) { return rows[i]->getComponentInChildren<VL_LazyLoadedImage>(true); };
    for (int i = 0; i < 5; ++i)
        lib.run->frame();
    // Both ends are checked before anything is counted: if all 14 rows fitted on the screen, the
    // test could not tell loading on sight from loading everything.
    ASSERT_TRUE(thumb(0)->IsVisibleOnScreen());
    ASSERT_FALSE(thumb(13)->IsVisibleOnScreen()) << "the list must reach below the screen";

    // The visible rows are asked for, not written down as a number, so the test still holds when
    // the row height or the screen size changes.
    std::vector<std::string> visible;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (thumb(i)->IsVisibleOnScreen()) visible.push_back(guids[i]);
    ASSERT_TRUE(lib.pump([&] { return thumb(0)->shownPicture() != nullptr; }));
    // Waiting for at least as many answers as visible rows lets a surplus request through to the
    // comparison below, which then names it. Waiting for an equal count could miss that moment and
    // run into the time limit.
    ASSERT_TRUE(lib.pump([&] { return lib.thumbnails.served().size() >= visible.size(); }));
    auto served = lib.thumbnails.served();
    // Answers may arrive in another order than the rows, so both lists are sorted and compared as
    // sets of GUIDs.
    std::sort(served.begin(), served.end());
    std::sort(visible.begin(), visible.end());
    EXPECT_EQ(served, visible) << "rows off screen ask for nothing";

    // The picture is the track's own, decoded from the proxy's answer.
    const plat::Image* picture = thumb(0)->shownPicture();
    EXPECT_EQ(picture->width, vtest::TrackThumbnails::kSize);
    const auto colour = vtest::TrackThumbnails::colourOf(guids[0]);
    // The packed value has red in the top byte and opaque alpha in the lowest: a colour of 10, 20,
    // 30 gives 0x0A141EFF. Widening to an unsigned type before the shift matters, since a red of
    // 128 or more shifted by 24 would reach the sign bit of an int.
    EXPECT_EQ(picture->rgbaAt(0, 0), (std::uint32_t{colour[0]} << 24 | std::uint32_t{colour[1]} << 16 |
                                      std::uint32_t{colour[2]} << 8 | 0xFFu));

    // Scrolled to the end, the last row comes on screen and loads.
    auto* scroll = lib.view()->getComponentInChildren<plat::ui::ScrollRect>(true);
    ASSERT_NE(scroll, nullptr);
    // Position 0 is the bottom end of the list. Nothing else is done to the last row, so its
    // picture can only come from having been scrolled into view.
    scroll->setVerticalNormalizedPosition(0);
    ASSERT_TRUE(lib.pump([&] { return thumb(13)->shownPicture() != nullptr; }));
    const auto after = lib.thumbnails.served();
    EXPECT_NE(std::find(after.begin(), after.end(), guids[13]), after.end());
    EXPECT_EQ(std::count(after.begin(), after.end(), guids[0]), 1) << "a loaded row does not ask again";
}

TEST(TrackLibrary, ARowTapOpensItsTrackInThePreview) {
    Library lib;
    lib.store({{"first", day(2, 1)}, {"second", day(1, 1)}});
    lib.menu().DisplayUserTracksList();
    ASSERT_TRUE(lib.loaded());
    auto* preview = VL_TrackPreviewService::Instance();
    ASSERT_NE(preview, nullptr);
    // Previews are counted from here on rather than from zero, so the checks do not depend on what
    // the service did before.
    const int before = preview->previewCount();

    // Row 1 is the older track, "second". Tapping a row other than the first shows that the tap
    // carries its own row's GUID.
    Library::tap(*lib.rows()[1]);
    ASSERT_NE(lib.overlay(), nullptr) << "the loading overlay shows at once";
    EXPECT_TRUE(lib.overlay()->sceneObject().activeSelf());
    // The tap only starts the read. A preview already counted here would mean the track was opened
    // before its points were there, and the overlay would have nothing to cover.
    EXPECT_EQ(preview->previewCount(), before);
    ASSERT_TRUE(lib.pump([&] { return preview->previewCount() > before; }));
    EXPECT_EQ(preview->previewCount(), before + 1);
    const auto& call = *preview->lastPreview();
    ASSERT_NE(call.trackData, nullptr);
    EXPECT_EQ(call.trackData->GUID, "second");
    ASSERT_NE(call.trackData->TrackPoints, nullptr);
    EXPECT_EQ(call.trackData->TrackPoints->size(), 3u) << "read in full from the device";
    // The track already lies on the device, so the preview must neither save it again nor treat it
    // as one that came from a link.
    EXPECT_FALSE(call.saveTrack);
    EXPECT_FALSE(call.showStandardViewAfterSaving);
    EXPECT_FALSE(call.trackurl.has_value());
    EXPECT_FALSE(call.viewTrackDirectly);
    EXPECT_FALSE(lib.overlay()->sceneObject().activeSelf());

    // The overlay is made once and shown again for the next track.
    ValloraLoadingMessage* first = lib.overlay();
    lib.list().displayUserTrack(std::string("first"));
    EXPECT_EQ(lib.overlay(), first);
    EXPECT_TRUE(first->sceneObject().activeSelf());
    // The first tap has raised the count to before + 1, so only a further preview ends this wait.
    // The last preview is then asked for afresh instead of through the reference taken above.
    ASSERT_TRUE(lib.pump([&] { return preview->previewCount() > before + 1; }));
    EXPECT_EQ(preview->lastPreview()->trackData->GUID, "first");
    EXPECT_TRUE(lib.boxes().empty());
}

// Deleting from the preview reloads the library, which no longer lists the track.
TEST(TrackLibrary, ADeleteFromThePreviewReloadsTheList) {
    Library lib;
    lib.store({{"first", day(2, 1)}, {"second", day(1, 1)}});
    lib.menu().DisplayUserTracksList();
    ASSERT_TRUE(lib.loaded());
    ASSERT_EQ(lib.list().shownGUIDs(), (std::vector<std::string>{"first", "second"}));
    auto* preview = VL_TrackPreviewService::Instance();
    const int before = preview->previewCount();
    lib.list().displayUserTrack(std::string("second"));
    ASSERT_TRUE(lib.pump([&] { return preview->previewCount() > before; }));
    // The preview has to be open before the delete, otherwise the wait below for it to close would
    // prove nothing.
    ASSERT_TRUE(preview->previewEnabled);

    VL_TrackPreviewCtrl::Instance()->deleteTrack();
    ASSERT_TRUE(lib.pump([&] { return lib.boxes().size() == 1; }));
    // Deleting asks first: the track goes only after the second button of the box, child 1, is
    // pressed. Changing the order of the buttons in the box breaks this step.
    lib.boxes()
        .front()
        ->ButtonsContainer->sceneObject()
        .child(1)
        ->getComponent<plat::ui::Button>()
        ->onClick()
        .invoke();
    // All conditions are awaited together. The loading flags are also down in the moment before
    // the reload starts, so on their own they could end the wait with the old list still shown.
    ASSERT_TRUE(lib.pump([&] {
        return !preview->previewEnabled && !lib.list().loadingLocalTracks &&
               !lib.list().loadingServerTracks &&
               lib.list().shownGUIDs() == std::vector<std::string>{"first"};
    }));
    // The server's copy has to go as well, or the next sync would bring the deleted track back to
    // the device.
    EXPECT_FALSE(lib.server.track("ada", "second").has_value());
}

// No GUID and an empty one end the call before the overlay is made; a GUID that cannot be read
// gets the overlay and then a message. A GUID also serves as a file name below the data folder, so
// one with path steps in it is answered like a missing track.
TEST(TrackLibrary, OpeningWhatTheDeviceDoesNotHold) {
    struct Case {
        const char* what;
        std::optional<std::string> guid;
        bool message;
    };
    const Case table[] = {
        {"no GUID does nothing", std::nullopt, false},
        {"an empty GUID does nothing", std::string(), false},
        {"a GUID the device lacks: a message, no empty preview", std::string("gone"), true},
        {"an unsafe GUID reads nothing: a message", std::string("../trackData/x"), true},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        Library lib;
        auto* preview = VL_TrackPreviewService::Instance();
        const int before = preview->previewCount();
        lib.list().displayUserTrack(c.guid);
        // Each case starts with a new Library and so without an overlay; one found here was made
        // by this very call.
        EXPECT_EQ(lib.overlay() != nullptr, c.message) << "the overlay shows only for a GUID";
        // These frames matter for the silent cases: their wait below is true from the start, so
        // without them a late box or preview would go unnoticed.
        for (int i = 0; i < 6; ++i)
            lib.run->frame();
        ASSERT_TRUE(lib.pump([&] { return !c.message || !lib.boxes().empty(); }));
        EXPECT_EQ(preview->previewCount(), before);
        if (lib.overlay()) {
            EXPECT_FALSE(lib.overlay()->sceneObject().activeSelf());
        }
        const auto boxes = lib.boxes();
        ASSERT_EQ(boxes.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(boxes[0]->messageZone->text(), tr(VL_UserTrackListService::kNotOpenedTerm));
        }
    }
}

// A refused account: the device's list stays, the spinner ends and the login is asked for.
TEST(TrackLibrary, ARefusedSyncKeepsTheDeviceListAndAsksForALogin) {
    Library lib;
    lib.store({{"kept", day(2, 2)}});
    // Replaces the stored login token by one the track API refuses. The sync then fails for lack
    // of an account, while the read from the device needs no token.
    ASSERT_TRUE(lib.credentials()->set(SorvinLoginRequests::kTokenKey, "expired").ok());
    vtest::LogCapture log;
    lib.menu().DisplayUserTracksList();
    ASSERT_TRUE(lib.loaded());
    EXPECT_EQ(lib.list().shownGUIDs(), (std::vector<std::string>{"kept"}));
    EXPECT_TRUE(log.contains("trackSyncDone"));
    std::vector<std::string> texts;
    // The texts of all open boxes are gathered and compared as a whole, so a second box, or the
    // same one shown twice, fails the test.
    for (KaltoMessageBox* b : lib.boxes())
        texts.push_back(b->messageZone->text());
    EXPECT_EQ(texts, (std::vector<std::string>{tr(VL_RequireAccountPopupUtil::kSyncRequireLoginTerm)}));
    lib.run->frame();
    EXPECT_FALSE(lib.spinner().activeSelf());
    EXPECT_FALSE(lib.server.track("ada", "kept")) << "nothing uploaded without the account";
}

// A new user's way: a walk recorded and stopped on the map, then found in the library and opened.
TEST(TrackLibrary, ARecordedWalkIsListedFirstAndOpensAgain) {
    // The walk's times start at the platform clock's present, and the older track is dated 86400
    // seconds before the same clock. The recorded walk is therefore the newer one and has to be
    // listed first.
    Library lib(
        plat::scriptedWalk(45.92, 6.87, 1000, {{0.f, 1.5f, 120, 1.f}}, 1.0, plat::clock().utcNowTicks()));
    // A day before the walk, by the scene's clock.
    lib.store({{"older", plat::DateTime::utcNow().addSeconds(-86400)}});
    auto* recorder = VL_TrackRecorderService::Instance();
    ASSERT_NE(recorder, nullptr);
    recorder->startNewRecord(nullptr, nullptr);
    lib.advance(30);
    ASSERT_TRUE(recorder->isRecording);
    recorder->stopRecord(true);
    auto* preview = VL_TrackPreviewService::Instance();
    ASSERT_TRUE(lib.pump([&] { return preview->previewCount() > 0; }));
    // Held by its own shared pointer, because the last preview is replaced when the walk is opened
    // again and the GUID, name and points are still needed for comparison.
    const std::shared_ptr<VL_UserTrack> recorded = preview->lastPreview()->trackData;
    ASSERT_NE(recorded, nullptr);
    ASSERT_FALSE(recorded->GUID.empty());
    const std::size_t points = recorded->TrackPoints ? recorded->TrackPoints->size() : 0;
    EXPECT_GT(points, 10u);
    // The preview can open before the track is on disk. Opening the library only once the metadata
    // file exists keeps the list from being read too early.
    ASSERT_TRUE(lib.pump(
        [&] { return std::filesystem::exists(lib.folder.path() / "trackMetadata" / recorded->GUID); }));

    // The preview hides the side menu; the user leaves it first, which brings the menu back.
    EXPECT_EQ(SorvinMapMainMenuCtrl::Instance(), nullptr);
    ASSERT_NE(VL_TrackPreviewCtrl::Instance(), nullptr);
    VL_TrackPreviewCtrl::Instance()->quitPreview();
    ASSERT_NE(SorvinMapMainMenuCtrl::Instance(), nullptr);
    lib.menu().DisplayUserTracksList();
    ASSERT_TRUE(lib.loaded());
    ASSERT_EQ(lib.list().shownGUIDs(), (std::vector<std::string>{recorded->GUID, "older"}));
    EXPECT_EQ(lib.names().front(), recorded->TrackName);
    EXPECT_TRUE(lib.server.track("ada", recorded->GUID)) << "the sync uploaded the walk";

    const int before = preview->previewCount();
    Library::tap(*lib.rows().front());
    ASSERT_TRUE(lib.pump([&] { return preview->previewCount() > before; }));
    const auto& call = *preview->lastPreview();
    EXPECT_EQ(call.trackData->GUID, recorded->GUID);
    ASSERT_NE(call.trackData->TrackPoints, nullptr);
    // The count from the live recording has to survive the way through storage: a stored copy
    // thinned out or cut short would show here.
    EXPECT_EQ(call.trackData->TrackPoints->size(), points);
    EXPECT_FALSE(call.saveTrack);

    ASSERT_NE(lib.view(), nullptr);
    EXPECT_FALSE(lib.view()->activeInHierarchy()) << "the preview replaces the list on screen";
    // The reopened preview shows the walk's figures and its profile.
    auto* ctrl = VL_TrackPreviewCtrl::Instance();
    ASSERT_NE(ctrl, nullptr);
    // The dots stand in the field until the figures have been worked out, so the texts are read
    // only after they have gone.
    ASSERT_TRUE(lib.pump([&] { return ctrl->totalDistanceDisplay->text() != "..."; }));
    const std::string distance = ctrl->totalDistanceDisplay->text();
    // About 45 m: 30 s north at 1.5 m/s.
    EXPECT_TRUE(distance.rfind("0.04", 0) == 0 || distance.rfind("0.05", 0) == 0) << distance;
    EXPECT_NE(ctrl->totalDurationDisplay->text(), "...");
    // The profile holds one entry fewer than the track has points: 31 recorded points must give
    // 30, both in the controller's list and in the graph.
    EXPECT_EQ(ctrl->chartPoints().size(), points - 1);
    EXPECT_EQ(ctrl->altitudeGraph->points(VL_TrackPreviewCtrl::kAltitudeCategory).size(), points - 1);

    // The GPX export and the link share leave their files.
    const std::filesystem::path chosen = lib.folder.path() / "walk.gpx";
    // The chooser answers in place of a save dialog. It refers to the local path, so it is taken
    // out again below, before that path goes out of scope.
    plat::FileExport::setChooser([&](const std::filesystem::path&) { return std::optional(chosen); });
    ctrl->exportGPX();
    ASSERT_TRUE(lib.pump([&] { return std::filesystem::exists(chosen); }));
    plat::FileExport::setChooser(nullptr);
    EXPECT_EQ(readFile(chosen), call.trackData->toGPX());
    ctrl->share();
    // The link is shared from the panel that share() opens. The sheet may not exist yet when the
    // wait begins, so the pointer is tested before its files are.
    ctrl->shareLink();
    ASSERT_TRUE(lib.pump([&] { return ctrl->shareSheet && !ctrl->shareSheet->written().empty(); }));
    EXPECT_NE(readFile(ctrl->shareSheet->written().front()).find("/tracks/" + recorded->GUID),
              std::string::npos);
}

TEST(TrackLibrary, ScreenControls) {
    Library lib;
    lib.menu().DisplayUserTracksList();
    ASSERT_TRUE(lib.loaded());
    plat::SceneObject* view = lib.view();
    ASSERT_NE(view, nullptr);
    auto* ctrl = view->getComponent<SorvinUserTracksCtrl>();
    ASSERT_NE(ctrl, nullptr);
    plat::SceneObject* own = ctrl->valloraTrackList.get();
    plat::SceneObject* watch = ctrl->watchTrackList.get();
    ASSERT_TRUE(own && watch);
    EXPECT_TRUE(own->activeSelf());
    EXPECT_FALSE(watch->activeSelf()) << "the watch list starts hidden";

    // The assertion inside leaves only this lambda, not the test, and it compiles only because the
    // lambda returns nothing. A missing button is reported by name and the test goes on with the
    // next check.
    auto press = [&](const char* name) {
        plat::SceneObject* b = view->find(std::string("Background/") + name);
        ASSERT_NE(b, nullptr) << name;
        b->getComponent<plat::ui::Button>()->onClick().invoke();
    };
    // The two lists exclude each other, so each press is checked on both: the one switched on and
    // the one switched off.
    press("WatchTracksBtn");
    EXPECT_TRUE(watch->activeSelf());
    EXPECT_FALSE(own->activeSelf());
    press("OwnTracksBtn");
    EXPECT_TRUE(own->activeSelf());
    EXPECT_FALSE(watch->activeSelf());

    press("ImportGPXBtn");
    const auto calls = plat::GeoLocationUtils::calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "pickFile"), calls.end()) << "the file picker opens";

    press("CloseBtn");
    EXPECT_FALSE(view->activeInHierarchy());
    EXPECT_EQ(Vallora_AppViewManager::Instance()->getCurrentView(), "");
}

} // namespace
