// The track form, the recording saver and the activity picker on the real "Map" scene: the device
// store writes into a temporary data folder and the sync talks to the loopback track API.
#include "tests/tracks/RecordingFixture.h"

#include "app/ValloraLoadingMessage.h"
#include "app/Vallora_AppViewManager.h"
#include "platform/device/CredentialStore.h"
#include "platform/net/WebClient.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Toggle.h"
#include "services/SorvinLoginRequests.h"
#include "tests/support/services/TrackApiServer.h"
#include "tracks/SorvinTrackSaver.h"
#include "tracks/SorvinUserTrackEditCtrl.h"
#include "tracks/VL_ActivityType.h"
#include "tracks/VL_TrackPreviewService.h"
#include "tracks/VL_TrackRecorderService.h"
#include "tracks/VL_UserTrackLocalPersistanceHandler.h"
#include "tracks/Vallora_TrackRecordStartCtrl.h"
#include "tracks/Vallora_UserTrackEditor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace {

namespace fs = std::filesystem;
using vtest::RecordingScene;

// The three-point case of the saver test expects the name "Track : 6/1/2024 8:00:02 AM", which is
// this start plus two seconds, so a change here changes that text too.
const plat::DateTime kWalkStart = *plat::DateTime::make(2024, 6, 1, 8, 0, 0, 0, plat::DateTimeKind::Local);

// Point i lies 0.001 degrees of latitude further north than the one before it and carries the
// start time plus i seconds. For 0 points the result is an empty list, not a null pointer.
std::shared_ptr<VL_LocationList> walk(int points) {
    auto list = std::make_shared<VL_LocationList>();
    for (int i = 0; i < points; ++i)
        list->push_back(std::make_shared<VL_Location>(45.9f + 0.001f * static_cast<float>(i), 6.87f, 1000.f,
                                                      kWalkStart.addSeconds(i)));
    return list;
}

// The map with the account of "ada" logged in against the loopback track API.
class TrackScreens : public ::testing::Test {
protected:
    vtest::TempDataFolder folder;
    vtest::TrackApiServer server;
    std::shared_ptr<plat::MemoryCredentialStore> store = std::make_shared<plat::MemoryCredentialStore>();
    // Copied while the members are built, before the constructor body points the main host at the
    // loopback server. The destructor writes this copy back, so the next test starts from the old
    // hosts.
    plat::HostSettings savedHosts = plat::HostSettings::shared();
    plat::LocalizationManager texts;
    vtest::SceneHarness harness;
    std::unique_ptr<vtest::MapSceneRun> run;

    // The texts and the credential store are installed before the scene is built, so its objects
    // find them from their first frame. The login follows afterwards, because a new scene run
    // starts with empty preferences and would lose it.
    explicit TrackScreens(const char* language = "English") {
        texts.setDeviceLocale("en_US.UTF-8");
        texts.loadFolder(plat::LocalizationManager::defaultFolder());
        texts.setCurrentLanguage(language);
        plat::LocalizationManager::setInstance(&texts);
        plat::setCredentialStore(store);
        run = std::make_unique<vtest::MapSceneRun>(harness, vtest::MapSceneRun::closedHost());
        EXPECT_TRUE(plat::HostSettings::shared().setHost(plat::HostRole::Main, server.baseUrl()));
        vtest::StandInAccount ada;
        ada.email = "ada@example.org";
        ada.password = "analytical";
        ada.username = "ada";
        ada.id = 42;
        ada.token = "Token-Of-Ada";
        server.addUser(ada);
        plat::Preferences::setString("email", ada.email);
        plat::Preferences::setString("username", ada.username);
        plat::Preferences::setString("id", ada.id.dump());
        // The token belongs in the credential store, while the email, username and id above go to
        // the preferences. It has to equal the one the server was given for this account.
        EXPECT_TRUE(store->set(SorvinLoginRequests::kTokenKey, ada.token).ok());
        // Uploads are stamped with the time of the first edit: later edits are newer.
        server.setNow(plat::DateTime::now().toUniversalTime());
    }
    // The order matters: requests are left to finish first, then the scene goes while its texts,
    // hosts and credentials are still in place. The global pointer to the texts has to be cleared
    // because the object is a member that is about to be destroyed.
    ~TrackScreens() override {
        settle();
        run.reset();
        plat::HostSettings::shared() = savedHosts;
        plat::setCredentialStore(nullptr);
        plat::LocalizationManager::setInstance(nullptr);
    }

    // A frame runs before the condition is first tested, so even a condition that already holds
    // costs one frame. The limit is real time, not the scene's clock, and running out of it gives
    // false instead of a test failure.
    template <typename Pred>
    bool pump(Pred done, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            run->frame();
            if (done()) return true;
            if (std::chrono::steady_clock::now() >= end) return false;
        }
    }
    // Frames until nothing is in flight any more.
    void settle() {
        // These frames give work that starts a little later, such as a sync after a save, the time
        // to send its request. Without them the check for requests in flight could see zero too
        // early.
        for (int i = 0; i < 10; ++i)
            run->frame();
        pump([] { return plat::WebClient::shared().inFlight() == 0; });
        // One more frame after the last request has ended lets the scene take in its answer.
        run->frame();
    }

    static VL_TrackPreviewService& preview() { return *VL_TrackPreviewService::Instance(); }
    static SorvinUserTrackEditCtrl& form() { return *SorvinUserTrackEditCtrl::Instance(); }
    // Null while the form has no live view, so callers have to check before they use it.
    static plat::SceneObject* formView() {
        return Vallora_AppViewManager::Instance()->findLiveView(SorvinUserTrackEditCtrl::kViewName);
    }
    static bool formShown() {
        plat::SceneObject* v = formView();
        return v && v->activeInHierarchy();
    }
    // A tap on a button of the form.
    static void tap(const char* button) {
        // An assertion that fails here ends just this helper, and the calling test goes on with
        // its next line.
        plat::SceneObject* v = formView();
        ASSERT_NE(v, nullptr);
        plat::SceneObject* b = v->find(std::string("TrackFormPanel/") + button);
        ASSERT_NE(b, nullptr) << button;
        // Runs the button's listeners directly, with no pointer event on the way, so this does not
        // show that a finger could reach the button.
        b->getComponent<plat::ui::Button>()->onClick().invoke();
    }
    // Changes the form's widgets and leaves the track alone; the track takes the new values when
    // the form is saved.
    static void fill(const std::string& title, const std::string& description, bool isPublic) {
        form().title->setText(title);
        form().description->setText(description);
        form().isPublic->setIsOn(isPublic);
    }
    // Saves and waits for the preview it opens, or for the failure box.
    void saveAndWait() {
        // The save is still running when the tap returns, which is why the saving flag and the
        // overlay can be checked before the first frame.
        tap("SaveBtn");
        EXPECT_TRUE(form().isSaving());
        ASSERT_NE(form().loadingMsg.get(), nullptr);
        EXPECT_TRUE(form().loadingMsg->sceneObject().activeInHierarchy());
        // Copied before the wait, so the overlay can still be checked afterwards even if the form
        // has let go of its own handle.
        plat::Handle<ValloraLoadingMessage> overlay = form().loadingMsg;
        ASSERT_TRUE(pump([&] { return !form().isSaving(); }));
        EXPECT_FALSE(overlay->sceneObject().activeInHierarchy());
    }
    std::vector<KaltoMessageBox*> boxes() { return harness.world().findObjectsOfType<KaltoMessageBox>(); }

    std::shared_ptr<VL_UserTrack> stored(const std::string& guid) {
        // The optional tells "no answer yet" from "answered with null", since a null track is
        // itself a valid answer. The caller gets null for both, but a missing answer also fails
        // the expectation below.
        std::optional<std::shared_ptr<VL_UserTrack>> got;
        VL_UserTrackLocalPersistanceHandler().Read(guid, [&](auto t, PersistanceActionStatus) { got = t; });
        EXPECT_TRUE(pump([&] { return got.has_value(); }));
        return got.value_or(nullptr);
    }
    // Writes through the store's handler and not through the form, so a test can begin with a
    // track that is already on the device.
    void putStored(const std::shared_ptr<VL_UserTrack>& t) {
        std::optional<PersistanceActionStatus> s;
        VL_UserTrackLocalPersistanceHandler().Create(t, [&](PersistanceActionStatus st) { s = st; });
        ASSERT_TRUE(pump([&] { return s.has_value(); }));
        ASSERT_EQ(*s, PersistanceActionStatus::success);
    }
    std::size_t storedCount() const {
        std::size_t n = 0;
        // Folders are not counted, so a folder that a test puts in the place of a track's file
        // adds nothing. The iterator throws when the metadata folder does not exist, so a track
        // has to be stored before this is called.
        for (const auto& e : fs::directory_iterator(folder.path() / "trackMetadata"))
            if (e.is_regular_file()) ++n;
        return n;
    }
    // The server's copy once a sync has brought it there with that name.
    std::optional<nlohmann::ordered_json> serverTrackNamed(const std::string& guid, const std::string& name) {
        std::optional<nlohmann::ordered_json> got;
        // Waiting for the name and not just for the track matters after an edit, when the server
        // already holds a copy under the old name. A copy without a name compares as an empty one.
        pump([&] {
            got = server.track("ada", guid);
            return got && got->value("name", "") == name;
        });
        return got;
    }

    // The route exists in memory alone, which is the state that startTrackEdit expects when its
    // second argument is true.
    static std::shared_ptr<VL_UserTrack> newRoute() {
        auto route = std::make_shared<VL_UserTrack>(walk(4));
        route->IsRoute = true;
        route->TrackName = "My route";
        route->TrackDescription = "";
        route->RecordDate = plat::DateTime::now();
        return route;
    }
};

// Follows one route through both ways of saving: first as a new track, then as a stored one. Both
// times the form changes the shared track object itself, and the store and the server have to end
// with a single copy.
TEST_F(TrackScreens, ANewRouteIsCreatedAndAnEditLaterUpdatesIt) {
    auto route = newRoute();
    ASSERT_TRUE(VL_UserTrack::isSafeGUID(route->GUID)) << route->GUID;
    Vallora_UserTrackEditor::Instance()->startTrackEdit(route, true);
    ASSERT_TRUE(formShown());
    EXPECT_EQ(form().title->text(), "My route");
    EXPECT_EQ(form().description->text(), "");
    EXPECT_TRUE(form().isPublic->isOn());

    fill("Col du Test", "Up the ridge", false);
    saveAndWait();
    EXPECT_TRUE(boxes().empty());
    ASSERT_EQ(preview().previewCount(), 1);
    const auto& call = *preview().lastPreview();
    EXPECT_EQ(call.trackData, route); // the track itself, now changed
    // The form has already stored the track by now, as the read below shows, so the preview is not
    // asked to save it again.
    EXPECT_FALSE(call.saveTrack);
    EXPECT_FALSE(call.showStandardViewAfterSaving);
    EXPECT_FALSE(call.trackurl.has_value());
    EXPECT_FALSE(call.viewTrackDirectly);
    EXPECT_EQ(route->TrackName, "Col du Test");
    EXPECT_EQ(route->TrackDescription, "Up the ridge");
    EXPECT_FALSE(route->IsPublic);
    EXPECT_FALSE(formShown());
    auto local = stored(route->GUID);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->TrackName, "Col du Test");
    EXPECT_TRUE(local->IsRoute);
    ASSERT_NE(local->TrackPoints, nullptr);
    EXPECT_EQ(local->TrackPoints->size(), 4u);
    // The sync uploads it.
    auto uploaded = serverTrackNamed(route->GUID, "Col du Test");
    ASSERT_TRUE(uploaded.has_value());
    EXPECT_EQ(uploaded->value("description", ""), "Up the ridge");
    EXPECT_EQ(uploaded->value("is_route", false), true);
    EXPECT_EQ(uploaded->value("public", true), false);
    // The first upload has to be finished before the next edit, or the two syncs could overlap.
    settle();

    // Later, from the library or the preview: the same route, stored already.
    harness.step(120, 0.5f);
    // The 120 steps of half a second just before this put one minute of scene time between the two
    // edits.
    Vallora_UserTrackEditor::Instance()->startTrackEdit(route, false);
    ASSERT_TRUE(formShown());
    EXPECT_EQ(form().title->text(), "Col du Test");
    EXPECT_FALSE(form().isPublic->isOn());
    fill("Col du Test, east face", "Up the ridge", true);
    saveAndWait();
    EXPECT_EQ(preview().previewCount(), 2);
    EXPECT_EQ(stored(route->GUID)->TrackName, "Col du Test, east face");
    // The update has replaced the track's file; a second file here would mean that the edit was
    // stored as another track.
    EXPECT_EQ(storedCount(), 1u);
    auto updated = serverTrackNamed(route->GUID, "Col du Test, east face");
    ASSERT_TRUE(updated.has_value());
    EXPECT_EQ(updated->value("public", false), true);
    EXPECT_EQ(server.tracks("ada").size(), 1u);
}

// The cancel box: "quitBtn" then "Cancel", in that order. "Cancel" stays in the form; "quitBtn"
// opens the track as it was before the form opened, also after a save that failed.
TEST_F(TrackScreens, LeavingWithQuitKeepsTheTrackAsItWas) {
    // Both rounds share one scene, so previews are counted from the value at the start of the
    // round. The new track made in each round has a GUID of its own, which keeps the folder left
    // by the failed save out of the way.
    for (bool failedSaveFirst : {false, true}) {
        SCOPED_TRACE(failedSaveFirst);
        auto track = std::make_shared<VL_UserTrack>(walk(5));
        track->TrackName = "Morning walk";
        track->TrackDescription = "sunny";
        track->IsPublic = true;
        putStored(track);
        // Taken as a copy after storing and before the form opens, because the form works on the
        // shared track object. Leaving with "quitBtn" has to bring back this date too, not just
        // the three fields the user can edit.
        const plat::DateTime modified = track->ModificationDate;
        Vallora_UserTrackEditor::Instance()->startTrackEdit(track, false);
        fill("Renamed", "cloudy", false);
        const int previews = preview().previewCount();
        if (failedSaveFirst) {
            // The store cannot replace the track's file.
            fs::remove(folder.path() / "trackMetadata" / track->GUID);
            // A folder with a child now stands under the file's name. It can neither be
            // overwritten by a file nor be taken away by a plain remove, so the save has to fail.
            fs::create_directories(folder.path() / "trackMetadata" / track->GUID / "blocker");
            saveAndWait();
            auto shown = boxes();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(RecordingScene::boxText(shown[0]),
                      texts.getTranslation(SorvinUserTrackEditCtrl::kSaveFailedTerm));
            RecordingScene::press(shown[0], 0);
            // Lets the closed failure box leave the scene; otherwise the count of boxes after the
            // next tap could be two.
            run->frame();
            EXPECT_TRUE(formShown());
            EXPECT_EQ(form().title->text(), "Renamed"); // what the user typed is still there
            EXPECT_EQ(form().description->text(), "cloudy");
            EXPECT_EQ(preview().previewCount(), previews);
        }
        tap("CancelBtn");
        auto shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(RecordingScene::boxText(shown[0]),
                  texts.getTranslation(SorvinUserTrackEditCtrl::kQuitTerm));
        EXPECT_EQ(
            RecordingScene::buttonLabels(shown[0]),
            (std::vector<std::string>{texts.getTranslation("quitBtn"), texts.getTranslation("Cancel")}));
        RecordingScene::press(shown[0], 1); // "Cancel"
        run->frame();
        EXPECT_TRUE(boxes().empty());
        EXPECT_TRUE(formShown());
        EXPECT_EQ(form().title->text(), "Renamed");

        tap("CancelBtn");
        // at() throws when there is no box, so a missing one fails the test here instead of
        // reading past the end.
        RecordingScene::press(boxes().at(0), 0); // "quitBtn"
        run->frame();
        EXPECT_FALSE(formShown());
        EXPECT_EQ(form().track, nullptr);
        // One more in both rounds, since a failed save opens no preview and only leaving the form
        // does.
        ASSERT_EQ(preview().previewCount(), previews + 1);
        const auto& call = *preview().lastPreview();
        EXPECT_EQ(call.trackData, track);
        EXPECT_FALSE(call.saveTrack);
        EXPECT_EQ(track->TrackName, "Morning walk");
        EXPECT_EQ(track->TrackDescription, "sunny");
        EXPECT_TRUE(track->IsPublic);
        EXPECT_EQ(track->ModificationDate, modified);
        // After the failed save a folder stands in the place of the track's file, so there is
        // nothing to read back in that round.
        if (!failedSaveFirst) {
            EXPECT_EQ(stored(track->GUID)->TrackName, "Morning walk");
        }
        settle();
    }
}

// A create that fails must leave three things as they were: the route's own fields, the form's
// note that the track is new, and the server, which must see no request.
TEST_F(TrackScreens, AFailedCreateKeepsTheNewRouteOutOfTheStoreAndTheSyncIdle) {
    auto route = newRoute();
    Vallora_UserTrackEditor::Instance()->startTrackEdit(route, true);
    fill("Lost route", "", true);
    // The route has no file yet, so unlike in the test above nothing has to be removed before the
    // folder takes its name.
    fs::create_directories(folder.path() / "trackMetadata" / route->GUID / "blocker");
    saveAndWait();
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_EQ(preview().previewCount(), 0);
    EXPECT_EQ(route->TrackName, "My route");
    EXPECT_TRUE(form().newTrack); // the next save still creates it
    EXPECT_TRUE(formShown());
    settle();
    EXPECT_EQ(server.http().requestCount(), 0u);
}

// The counts sit around the limit: 0 is the empty list, 2 is the largest that is refused and 3 the
// smallest that is opened.
TEST_F(TrackScreens, TheSaverOpensOnlyTracksOfMoreThanTwoPoints) {
    auto* activities = VL_ActivityTypeService::Instance();
    ASSERT_NE(activities, nullptr);
    const auto paragliding = activities->getActivityTypeWithId(VL_ActivityTypeService::kParaglidingID);
    for (int points : {0, 2, 3}) {
        SCOPED_TRACE(points);
        vtest::LogCapture log;
        const int before = preview().previewCount();
        SorvinTrackSaver::Instance()->saveTrack(walk(points), paragliding);
        // Expected for the refused lists as well, so this line alone does not show that a track
        // was opened.
        EXPECT_TRUE(log.contains("saveTrack"));
        if (points <= 2) {
            EXPECT_EQ(preview().previewCount(), before);
            continue;
        }
        ASSERT_EQ(preview().previewCount(), before + 1);
        const auto& call = *preview().lastPreview();
        ASSERT_NE(call.trackData, nullptr);
        // The three points are stamped 8:00:00, 8:00:01 and 8:00:02, and the name carries the time
        // of the last one.
        EXPECT_EQ(call.trackData->TrackName, "Track : 6/1/2024 8:00:02 AM");
        EXPECT_EQ(call.trackData->ActivityType, paragliding);
        EXPECT_TRUE(call.trackData->IsPublic);
        EXPECT_EQ(call.trackData->TrackPoints->size(), 3u);
        // Unlike a preview opened by the form, this one is asked to save the track.
        EXPECT_TRUE(call.saveTrack);
        EXPECT_FALSE(call.showStandardViewAfterSaving);
        EXPECT_FALSE(call.trackurl.has_value());
        EXPECT_FALSE(call.viewTrackDirectly);
    }
    settle();
}

// The picker's buttons, in order: their names and whether each shows an icon.
std::vector<std::string> buttonNames(const Vallora_TrackRecordStartCtrl& picker) {
    std::vector<std::string> out;
    plat::SceneObject* list = picker.ListPanel.get();
    for (std::size_t i = 0; list && i < list->childCount(); ++i) {
        plat::SceneObject* b = list->child(i);
        // Buttons replaced by a new pick stay children of the panel until they are really
        // destroyed, so without this check a call in the same frame would list old and new ones
        // together.
        if (b->destroyPending() || !b->activeSelf()) continue;
        auto* image = b->getComponentInChildren<plat::ui::Image>(true);
        out.push_back(b->getComponentInChildren<plat::ui::Text>(true)->text() +
                      (image && image->sprite() ? "+icon" : ""));
    }
    return out;
}

// Counts by the same rule as buttonNames, so an index here matches the position there: in English,
// 1 is Paragliding and 2 is Other. Null when the index is past the last button.
plat::ui::Button* buttonOf(const Vallora_TrackRecordStartCtrl& picker, std::size_t index) {
    std::size_t seen = 0;
    plat::SceneObject* list = picker.ListPanel.get();
    for (std::size_t i = 0; list && i < list->childCount(); ++i) {
        plat::SceneObject* b = list->child(i);
        if (b->destroyPending() || !b->activeSelf()) continue;
        if (seen++ == index) return b->getComponent<plat::ui::Button>();
    }
    return nullptr;
}

TEST_F(TrackScreens, ThePickersSecondCallbackReplacesTheFirstAndHidingRunsNone) {
    Vallora_TrackRecordStartCtrl* picker = Vallora_TrackRecordStartCtrl::Instance();
    ASSERT_NE(picker, nullptr);
    ASSERT_NE(picker->canvas.get(), nullptr);
    EXPECT_FALSE(picker->canvas->activeSelf());
    std::vector<std::string> ran;
    // The picker keeps the callback after this call, so the name is captured by value. The list is
    // captured by reference and has to outlive the picks.
    auto recordAs = [&ran](std::string who) {
        return [&ran, who](std::shared_ptr<VL_ActivityType> a) {
            ran.push_back(who + " " + (a ? a->Name() : "none"));
        };
    };

    picker->pickActivity(recordAs("first"));
    picker->pickActivity(recordAs("second"));
    EXPECT_TRUE(picker->canvas->activeSelf());
    vtest::LogCapture log;
    ASSERT_NE(buttonOf(*picker, 1), nullptr);
    buttonOf(*picker, 1)->onClick().invoke();
    // A single entry shows both that the second callback ran once and that the first did not run.
    EXPECT_EQ(ran, std::vector<std::string>{"second Paragliding"});
    EXPECT_TRUE(log.contains(Vallora_TrackRecordStartCtrl::kPressedLog));
    EXPECT_FALSE(picker->canvas->activeSelf());

    // Hidden without a choice, by code or by the close button: nothing runs.
    ran.clear();
    picker->pickActivity(recordAs("third"));
    picker->hideView();
    EXPECT_FALSE(picker->canvas->activeSelf());
    picker->pickActivity(recordAs("fourth"));
    picker->canvas->find("CloseBtn")->getComponent<plat::ui::Button>()->onClick().invoke();
    EXPECT_FALSE(picker->canvas->activeSelf());
    // The frame gives a late callback the chance to show up, and lets the replaced buttons be
    // destroyed before the children are counted.
    run->frame();
    EXPECT_TRUE(ran.empty());
    // Every pickActivity made the buttons anew: the old ones are gone.
    EXPECT_EQ(picker->ListPanel->childCount(), 3u);
}

// The recorder's start goes through the scene's picker.
TEST_F(TrackScreens, TheRecordStartsWithTheActivityPickedOnTheMap) {
    VL_TrackRecorderService* rec = VL_TrackRecorderService::Instance();
    rec->toggleTrackRecord();
    Vallora_TrackRecordStartCtrl* picker = Vallora_TrackRecordStartCtrl::Instance();
    EXPECT_TRUE(picker->canvas->activeSelf());
    EXPECT_FALSE(rec->isRecording);
    // The third button is "Other", whose server id is the default activity checked below. Until it
    // is pressed, the recorder waits and records nothing.
    buttonOf(*picker, 2)->onClick().invoke();
    ASSERT_TRUE(rec->isRecording);
    EXPECT_EQ(rec->currentActivityType->ServerID(), VL_ActivityTypeService::kDefaultActivityID);
    rec->stopRecord(false);
}

// The second member is what buttonNames should return for that language, in the order of the panel
// and with the icon mark.
struct PickerLanguage {
    const char* language;
    std::vector<std::string> buttons;
};

// Hands the language to the base constructor, which sets it before the scene is built. The picker
// fills its list at the scene's start, so a later change would miss that first list.
class PickerList : public TrackScreens, public ::testing::WithParamInterface<PickerLanguage> {
protected:
    PickerList() : TrackScreens(GetParam().language) {}
};

TEST_P(PickerList, FollowsTheActiveListAtTheStartAndAtEveryPick) {
    Vallora_TrackRecordStartCtrl* picker = Vallora_TrackRecordStartCtrl::Instance();
    ASSERT_NE(picker, nullptr);
    // No pick has been made yet, so this checks the list built when the scene started.
    EXPECT_EQ(buttonNames(*picker), GetParam().buttons);
    plat::SceneObject* first = picker->ListPanel->child(0);
    picker->pickActivity([](auto) {});
    EXPECT_EQ(buttonNames(*picker), GetParam().buttons);
    run->frame();
    EXPECT_EQ(picker->ListPanel->childCount(), GetParam().buttons.size());
    // Compared as an address alone: the old button is gone after the frame, so the pointer must
    // not be followed.
    EXPECT_NE(picker->ListPanel->child(0), first);
    ASSERT_EQ(picker->sports().size(), GetParam().buttons.size());
    EXPECT_EQ(picker->sports()[0]->ServerID(), 1);
}

// The language becomes the end of the test's name, where GoogleTest accepts letters, digits and
// underscores, so a language with a space in its name would not do here.
INSTANTIATE_TEST_SUITE_P(
    Languages, PickerList,
    ::testing::Values(PickerLanguage{"English", {"Hiking+icon", "Paragliding+icon", "Other+icon"}},
                      PickerLanguage{"French", {"Randonnée+icon", "Parapente+icon", "Autre+icon"}}),
    [](const ::testing::TestParamInfo<PickerLanguage>& p) { return std::string(p.param.language); });

} // namespace
