// The user points: their document, the sync against the loopback account API (the newer copy wins
// as a whole, an account's points stay its own), the markers of the active tags and the editor.
#include "layers/poi/UserPOI.h"
#include "engine/ui/KaltoMessageBox.h"
#include "layers/features/KaltoMarker.h"
#include "layers/poi/VL_ColorPickerCtrl.h"
#include "layers/poi/VL_UserPOIEditCtrl.h"
#include "layers/poi/VL_UserPOIService.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "tests/layers/poi/PoiFixture.h"
#include "tracks/VLK_ExtensionMethods.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace {

using nlohmann::ordered_json;
using S = VL_UserPOIService;

plat::DateTime utc(const char* iso) {
    // The parse result is dereferenced unchecked, so the text must be a readable date.
    return plat::DateTime::parse(iso)->toUniversalTime();
}

std::function<std::string()> counter() {
    // The count lives on the heap and is shared by copies of the returned function, so passing it
    // by value does not restart it. A new call to counter() does start again, and its first uid is
    // "uid-1".
    auto n = std::make_shared<int>(0);
    return [n] { return "uid-" + std::to_string(++*n); };
}

TEST(UserPOIDocument, PointsRoundTripThroughTheDocument) {
    // The coordinates are exact in binary, so their text is short and can be compared literally.
    // The title brings the characters that JSON must escape: quotes, a backslash and a line break.
    UserPOI p(VL_Location(46.5f, 7.25f, 2501.5f), "Le \"Gros\" \\ rocher\n",
              plat::Color{0.2f, 0.4f, 0.6f, 0.5f}, {"All", "ski"});
    p.uid = "u1";
    const std::string doc = userPOIDocument({std::make_shared<UserPOI>(p)});
    // The colour is written as two hex digits per channel: 0.2 * 255 = 51 = 33, 0.4 gives 66 and
    // 0.6 gives 99. Alpha is not stored, so the 0.5 set above reads back as 1.
    EXPECT_EQ(doc, "{\"data\":[{\"lat\":46.5,\"lng\":7.25,\"altitude\":2501.5,\"uid\":\"u1\",\"title\":\"Le "
                   "\\\"Gros\\\" \\\\ rocher\\n\",\"tags\":[\"All\",\"ski\"],\"color\":\"#336699\"}]}");
    auto back = parseUserPOIDocument(doc, counter());
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->title, p.title);
    EXPECT_EQ(back[0]->uid, "u1") << "a stored uid is kept";
    EXPECT_EQ(back[0]->tags, p.tags);
    EXPECT_NEAR(back[0]->color.r, 0.2f, 1e-6);
    EXPECT_NEAR(back[0]->color.b, 0.6f, 1e-6);
    EXPECT_EQ(back[0]->color.a, 1.f);
    EXPECT_EQ(back[0]->location->altitude, 2501.5f);
}

TEST(UserPOIDocument, OddDocumentsAndMembers) {
    struct Case {
        const char* name;
        const char* doc;
        std::size_t points;
    };
    // A document of the wrong shape gives no points instead of an error. Inside a proper list,
    // elements that are not objects are dropped one by one, while an empty object still counts as
    // a point with default values.
    const Case cases[] = {
        {"the stored default", S::kDefaultDocument, 0},
        {"not JSON", "{\"data\":[", 0},
        {"not an object", "[1,2]", 0},
        {"data not a list", "{\"data\":{}}", 0},
        {"elements not objects skipped", "{\"data\":[1,\"x\",{}]}", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseUserPOIDocument(c.doc, counter()).size(), c.points) << c.name;
    // Each member falls back on its own: the bad latitude becomes 0 and the number among the tags
    // is dropped, while the point itself and its good tag survive.
    auto p = parseUserPOIDocument(R"({"data":[{"color":"green","tags":["a",3],"lat":"x"}]})", counter());
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0]->color, (plat::Color{0, 0, 0, 0})) << "an unreadable colour is transparent black";
    EXPECT_EQ(p[0]->tags, std::vector<std::string>{"a"});
    EXPECT_EQ(p[0]->location->lat, 0.f);
    EXPECT_EQ(p[0]->uid, "uid-1") << "a point without uid gets a new one";
    // A number beyond the float range must not turn the saved document into invalid JSON.
    auto huge = parseUserPOIDocument(R"({"data":[{"lat":1e300,"title":"far"}]})", counter());
    ASSERT_EQ(huge.size(), 1u);
    EXPECT_EQ(parseUserPOIDocument(userPOIDocument(huge), counter()).size(), 1u);
    UserPOI inf(VL_Location(std::numeric_limits<float>::infinity(), 0, 0), "inf", {}, {});
    EXPECT_TRUE(nlohmann::json::accept(inf.toJsonString()));
    // In the short form each digit is doubled, so 0f0 means 00FF00. A fourth pair is alpha, where
    // 80 is 128 of 255. A missing hash sign or five digits give no colour.
    EXPECT_EQ(parseHtmlColor("#0f0"), (plat::Color{0, 1, 0, 1}));
    EXPECT_EQ(parseHtmlColor("#00FF0080")->a, 128.f / 255.f);
    EXPECT_FALSE(parseHtmlColor("00FF00"));
    EXPECT_FALSE(parseHtmlColor("#00FF0"));
}

// Adds a logged-in account with its own point document on the server. The member ada hides the
// base function of that name, hence the qualified PoiFixture::ada() calls. As a member of the
// derived class it is destroyed before the server it was built on.
struct UserPoints : vtest::PoiFixture {
    std::unique_ptr<vtest::UserPoiStandIn> ada;
    S* service = nullptr;

    void SetUp() override {
        PoiFixture::SetUp();
        // The clock is pinned, so the dates stamped on saves can be compared with fixed strings.
        // It moves only when a test steps with real frame time.
        h.clock().setUtcTicks(utc("2030-06-01T10:00:00Z").ticks());
        ada = std::make_unique<vtest::UserPoiStandIn>(server, "ada");
        logIn(PoiFixture::ada());
    }
    // The service's start: read the stored document, then sync.
    void start() {
        // Stored data and the server's document have to be set before this call, because the first
        // frame reads the one and the sync compares it with the other. A test that starts the
        // service twice destroys the earlier one first.
        service = plat::SceneObject::create("UserPOI")->addComponent<S>();
        h.world().step(0.f);
        settle();
    }
    std::string localDoc() const { return plat::Preferences::getString(S::kDataKey, ""); }
    std::string localDate() const { return plat::Preferences::getString(S::kDateKey, ""); }
    // The date is stored as given, without a check, and should be written with its zone because
    // the sync compares instants.
    void storeLocal(const ordered_json& data, const char* date) {
        plat::Preferences::setString(S::kDataKey, ordered_json{{"data", data}}.dump());
        plat::Preferences::setString(S::kDateKey, date);
    }
    static ordered_json point(const char* title, ordered_json tags = {"All"}) {
        // The uid is made from the title, so points with different titles stay distinct. The
        // colour's blue, 99 in hex, is 153 / 255 = 0.6, which the marker test relies on.
        return {{"lat", 46.1},       {"lng", 7.1},
                {"altitude", 2000},  {"uid", std::string("id-") + title},
                {"title", title},    {"tags", std::move(tags)},
                {"color", "#336699"}};
    }
    std::size_t puts() const { return requestsTo("PUT", ada->path()).size(); }
};

TEST_F(UserPoints, ALocalCopyAsNewOrNewerIsUploadedWithoutServerFieldsAndTheAnswerKept) {
    // One server date is a minute older than the local copy and one is equal to it. The equal case
    // shows that a tie goes to the local copy.
    for (const char* serverDate : {"2030-06-01T09:59:00Z", "2030-06-01T10:00:00.000Z"}) {
        SCOPED_TRACE(serverDate);
        ada->setDocument(ordered_json::array({point("old")}), serverDate);
        storeLocal(ordered_json::array({point("mine")}), "2030-06-01T10:00:00.000Z");
        // This overwrites the document stored just above but keeps its date. The added id and
        // user_id imitate a copy once taken from the server; both must be gone from the upload.
        plat::Preferences::setString(
            S::kDataKey, ordered_json{{"id", 7}, {"user_id", 42}, {"data", {point("mine")}}}.dump());
        const std::size_t before = puts();
        // The answer's date is five seconds after the pinned clock, so the check on localDate()
        // can tell the server's date from the device's own.
        ada->setPutDate("2030-06-01T10:00:05.000Z");
        start();
        // The count runs across both rounds of the loop, hence the comparison with the value taken
        // before.
        ASSERT_EQ(puts(), before + 1);
        const auto put = requestsTo("PUT", ada->path()).back();
        EXPECT_EQ(put.header("email"), "ada@example.org");
        const ordered_json sent = ordered_json::parse(put.body);
        EXPECT_FALSE(sent.contains("id"));
        EXPECT_FALSE(sent.contains("user_id"));
        EXPECT_EQ(sent["data"][0]["title"], "mine");
        EXPECT_EQ(localDoc(), ada->document()) << "the answer becomes the local document";
        EXPECT_EQ(localDate(), "2030-06-01T10:00:05.000Z");
        // The service has to be gone before the next round starts another, and the frame gives the
        // removal a chance to finish.
        plat::destroy(&service->sceneObject());
        h.world().step(0.f);
    }
    // The GET went without the account headers.
    EXPECT_FALSE(requestsTo("GET", ada->path()).front().hasHeader("user-token"));
}

TEST_F(UserPoints, ANewerServerCopyReplacesTheLocalOneAndIsStrippedAtTheNextUpload) {
    storeLocal(ordered_json::array({point("mine")}), "2030-06-01T09:00:00.000Z");
    // Compared as text, 09:30 would beat 09:00. With the +02:00 offset it is 07:30 UTC, so the
    // local copy is newer and goes up.
    ada->setDocument(ordered_json::array({point("theirs", {"All", "hut"})}), "2030-06-01T09:30:00+02:00");
    start();
    EXPECT_EQ(puts(), 1u) << "07:30 UTC is older than 09:00 UTC: upload";
    // Now a really newer server copy.
    ada->setDocument(ordered_json::array({point("theirs", {"All", "hut"})}), "2030-06-01T11:30:00+02:00");
    plat::destroy(&service->sceneObject());
    h.world().step(0.f);
    const std::size_t before = puts();
    start();
    EXPECT_EQ(puts(), before);
    EXPECT_EQ(localDoc(), ada->document()) << "taken whole, id and user_id included";
    EXPECT_EQ(localDate(), "2030-06-01T09:30:00.000Z");
    ASSERT_EQ(service->userPOIs.size(), 1u);
    EXPECT_EQ(service->userPOIs[0]->title, "theirs");
    // The tag list is gathered from the points themselves, so it changes along with the copy taken
    // over.
    EXPECT_EQ(service->tags, (std::vector<std::string>{"All", "hut"}));
    // The next save uploads it without the server's members.
    service->notifyPOIWasEdited();
    ASSERT_TRUE(pump([&] { return puts() == before + 1; }));
    const ordered_json sent = ordered_json::parse(requestsTo("PUT", ada->path()).back().body);
    EXPECT_FALSE(sent.contains("id"));
    EXPECT_FALSE(sent.contains("user_id"));
}

TEST_F(UserPoints, FailuresChangeNothingLocal) {
    storeLocal(ordered_json::array({point("mine")}), "2030-06-01T09:00:00.000Z");
    // Both the document and its date are compared after each failure. If the date moved without
    // the document, the next sync would pick the wrong winner.
    const std::string doc = localDoc(), date = localDate();
    // A failed GET: no upload, nothing changed.
    server.http().setFault("GET", ada->path(), vtest::HttpFault{.status = 500});
    start();
    EXPECT_EQ(puts(), 0u);
    EXPECT_EQ(localDoc(), doc);
    // A GET answer without a readable date: the same.
    server.http().setFault("GET", ada->path(), vtest::HttpFault{});
    // The three bodies have no date, an unreadable date and no JSON at all. Without a date neither
    // copy can be called newer, so the sync must neither upload nor replace anything.
    for (const char* raw : {R"({"data":[]})", R"({"data":[],"updated_at":"soon"})", "not json"}) {
        ada->setRawDocument(raw);
        service->syncWithServer();
        settle();
        EXPECT_EQ(puts(), 0u) << raw;
        EXPECT_EQ(localDoc(), doc) << raw;
        EXPECT_EQ(localDate(), date) << raw;
    }
    // A refused upload keeps the local copy and logs.
    ada->setDocument(ordered_json::array(), "2030-01-01T00:00:00Z");
    ASSERT_TRUE(store->remove("token"));
    plat::Preferences::setString("email", "mallory@example.org");
    vtest::LogCapture log;
    service->syncWithServer();
    settle();
    // The one PUT is the refused attempt: it did reach the server, yet the local copy stays as it
    // was.
    EXPECT_EQ(puts(), 1u);
    EXPECT_TRUE(log.contains("SYNC ERROR: 401 ")) << "unauthenticated";
    EXPECT_EQ(localDoc(), doc);
    EXPECT_EQ(localDate(), date);
}

TEST_F(UserPoints, AFirstStartTakesTheServersPointsAndTheDefaultGivesNone) {
    // The date is decades behind the clock. With nothing stored on the device the server's copy
    // must win all the same; otherwise the empty default would be uploaded over two real points.
    ada->setDocument(ordered_json::array({point("a"), point("b")}), "2001-01-01T00:00:00Z");
    service = plat::SceneObject::create("UserPOI")->addComponent<S>();
    h.world().step(0.f);
    // Checked after a single frame, before the sync is waited for, to see the state that comes
    // from the stored default alone.
    EXPECT_TRUE(service->userPOIs.empty()) << "nothing stored: the default has no point";
    settle();
    EXPECT_EQ(service->userPOIs.size(), 2u);
    EXPECT_EQ(puts(), 0u);
}

TEST_F(UserPoints, PointsOfAnActiveTagAreDrawnAndTheirTapOpensTheEditor) {
    // The second point does not carry "All". That is what separates the "All" case below from one
    // that would draw everything.
    storeLocal(ordered_json::array({point("ski", {"All", "ski"}), point("hut", {"hut"})}),
               "2030-06-01T09:00:00.000Z");
    ada->setDocument(ordered_json::array(), "2001-01-01T00:00:00Z");
    start();
    struct Case {
        std::vector<std::string> active;
        std::vector<std::string> drawn;
    };
    const Case cases[] = {{{"ski"}, {"ski"}},
                          {{"All"}, {"ski"}},
                          {{"hut"}, {"hut"}},
                          {{}, {}},
                          {{"ski", "hut"}, {"ski", "hut"}}};
    for (const auto& c : cases) {
        // The markers are rebuilt within this call, so they can be read without running a frame.
        // They follow the order of the points, and an empty choice draws none.
        service->setActiveTags(c.active);
        std::vector<std::string> titles;
        for (auto& m : service->markers)
            titles.push_back(m->text);
        EXPECT_EQ(titles, c.drawn) << c.active.size();
    }
    // The last case left both tags active, so this activates a tag that is already on. The list
    // below shows that it is not entered twice, and that "hut" is taken out.
    service->activateTag("ski");
    service->deactivateTag("hut");
    EXPECT_EQ(service->activeTags, std::vector<std::string>{"ski"});
    KaltoMarker* m = service->markers.at(0).get();
    EXPECT_EQ(m->scaleX, 0.5f);
    EXPECT_NEAR(m->markerIcon->color().b, 0.6f, 1e-6);
}

TEST_F(UserPoints, SavesKeepUidsAndStampAfterTheCopyTheyWereMadeOn) {
    // The server's copy is dated ahead of this device's clock.
    ada->setDocument(ordered_json::array({point("a")}), "2030-06-01T12:00:00Z");
    start();
    ASSERT_EQ(localDate(), "2030-06-01T12:00:00.000Z");
    const std::string uid = service->userPOIs.at(0)->uid;
    service->userPOIs[0]->title = "renamed";
    const std::size_t before = puts();
    service->savePoiData(false);
    // The stamp is the later of the clock and the previous date plus one millisecond: 10:00:00
    // loses to 12:00:00.001.
    EXPECT_EQ(localDate(), "2030-06-01T12:00:00.001Z") << "never older than the copy it was made on";
    EXPECT_EQ(service->userPOIs.at(0)->uid, uid);
    // A removal by a record made before the re-read still finds its point.
    UserPOI copy = *service->userPOIs[0];
    service->reparseLocalData();
    service->removePOI(copy);
    EXPECT_TRUE(service->userPOIs.empty());
    // The upload follows in a later frame, so it is waited for rather than checked at once.
    ASSERT_TRUE(pump([&] { return puts() > before; }));
}

TEST_F(UserPoints, AnotherAccountNeverGetsThesePointsAndTheyComeBackWithTheirOwner) {
    ada->setDocument(ordered_json::array(), "2001-01-01T00:00:00Z");
    // Ada's copy is newer than the server's, so the first sync uploads it and records her as the
    // owner of the stored points.
    storeLocal(ordered_json::array({point("ada's")}), "2030-06-01T09:00:00.000Z");
    start();
    ASSERT_EQ(puts(), 1u);
    EXPECT_EQ(plat::Preferences::getString(S::kOwnerKey, ""), "ada");
    // Bob logs in on the same device.
    vtest::UserPoiStandIn bob(server, "bob");
    // Bob's document is far older than what the device holds. By date alone the stored points
    // would win and be uploaded to his account, so this shows that the owner is checked before the
    // dates.
    bob.setDocument(ordered_json::array({point("bob's")}), "2001-01-01T00:00:00Z");
    vtest::StandInAccount b;
    b.email = "bob@example.org";
    b.username = "bob";
    b.token = "tok-bob";
    logIn(b);
    service->syncWithServer();
    settle();
    EXPECT_EQ(requestsTo("PUT", bob.path()).size(), 0u) << "ada's points never go up as bob's";
    ASSERT_EQ(service->userPOIs.size(), 1u);
    EXPECT_EQ(service->userPOIs[0]->title, "bob's");
    // Ada again: her points are back and go on syncing as hers.
    logIn(PoiFixture::ada());
    service->syncWithServer();
    settle();
    ASSERT_EQ(service->userPOIs.size(), 1u);
    EXPECT_EQ(service->userPOIs[0]->title, "ada's");
    EXPECT_EQ(plat::Preferences::getString(S::kOwnerKey, ""), "ada");
}

// The editor panel over the service.
struct Editor : UserPoints {
    VL_UserPOIEditCtrl* editor = nullptr;
    VL_ColorPickerCtrl* picker = nullptr;
    plat::SceneObject* panel = nullptr;

    void SetUp() override {
        UserPoints::SetUp();
        // An older and empty server copy lets the stored point win the sync, so it is still there
        // after start().
        ada->setDocument(ordered_json::array(), "2001-01-01T00:00:00Z");
        storeLocal(ordered_json::array({point("p", {"All", "ski", "hut"})}), "2030-06-01T09:00:00.000Z");
        start();
        plat::SceneObject* obj = plat::SceneObject::create("Editor");
        editor = obj->addComponent<VL_UserPOIEditCtrl>();
        panel = plat::SceneObject::create("Panel", obj);
        editor->canvas = panel;
        editor->title = plat::SceneObject::create("Title", panel)->addComponent<plat::ui::InputField>();
        editor->tagInput = plat::SceneObject::create("TagInput", panel)->addComponent<plat::ui::InputField>();
        plat::SceneObject* tags = plat::SceneObject::create("Tags", panel);
        // The add-tag entry sits in the same container as the chips but is not one, so code that
        // walks the children has to skip it.
        plat::SceneObject::create(VL_UserPOIEditCtrl::kAddTagName, tags);
        editor->tagsContainer = tags;
        editor->chipTemplate = vtest::kTagChipTemplate;
        plat::SceneObject* row = plat::SceneObject::create("Swatches", panel);
        picker = row->addComponent<VL_ColorPickerCtrl>();
        // A swatch takes its colour from its object name, and its "Mark" child is shown while that
        // colour is selected. Red comes first and is the colour selected before any choice.
        for (const char* c : {"#FF0000", "#00FF00", "#0000FF"})
            plat::SceneObject::create("Mark", plat::SceneObject::create(c, row));
        editor->colorPicker = picker;
        // Deleting asks through a message box, so its template must be known before a test reaches
        // that point.
        KaltoMessageBox::registerTemplates();
        h.world().step(0.f);
    }
    std::vector<std::string> chips(bool enabledOnly) {
        std::vector<std::string> out;
        // A child without a chip gives a null pointer and is passed over. The order of the result
        // is the order on screen.
        for (std::size_t i = 0; i < editor->tagsContainer->childCount(); ++i)
            if (auto* chip = tagChipOf(editor->tagsContainer->child(i));
                chip && (!enabledOnly || chip->isEnabled))
                out.push_back(chip->tagName);
        return out;
    }
    // Reads the mark of the first swatch with this name. It also returns false for a name that
    // does not exist, so a negative check needs a name from the list in SetUp.
    bool marked(const char* swatch) {
        for (std::size_t i = 0; i < picker->sceneObject().childCount(); ++i)
            if (picker->sceneObject().child(i)->name() == swatch)
                return picker->sceneObject().child(i)->child(0)->activeSelf();
        return false;
    }
    // Presses a button of the open question by its caption, after checking the question and both
    // captions. The helper returns void because the ASSERT macros leave the function with a plain
    // return.
    void answerBox(const char* button) {
        auto boxes = h.world().findObjectsOfType<KaltoMessageBox>();
        // Exactly one box may be open, so a box left over from an earlier answer would fail here.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0]->messageZone->text(), VL_UserPOIEditCtrl::kDeleteQuestion);
        plat::SceneObject& row = boxes[0]->ButtonsContainer->sceneObject();
        std::vector<std::string> names;
        plat::ui::Button* pressed = nullptr;
        for (std::size_t i = 0; i < row.childCount(); ++i) {
            auto* b = row.child(i)->getComponent<plat::ui::Button>();
            auto texts = row.child(i)->getComponentsInChildren<plat::ui::Text>();
            if (!b || texts.empty()) continue;
            names.push_back(texts[0]->text());
            if (names.back() == button) pressed = b;
        }
        EXPECT_EQ(names, (std::vector<std::string>{"Delete", "Cancel"}));
        ASSERT_NE(pressed, nullptr);
        pressed->onClick().invoke();
        // The frame lets the answered box go away, so that the next call finds a single one again.
        h.step();
    }
};

TEST_F(Editor, ANewPointStartsWithOnlyAllAndGetsTheEnabledTags) {
    EXPECT_FALSE(panel->activeSelf());
    service->startPOICreation(VL_Location(46.3f, 7.3f, 1800));
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(chips(false), (std::vector<std::string>{"All", "ski", "hut"}));
    // The chips offer all the tags the service knows, but a new point starts with "All" as the
    // only one switched on.
    EXPECT_EQ(chips(true), std::vector<std::string>{"All"});
    EXPECT_EQ(picker->selectedColor, (plat::Color{1, 0, 0, 1})) << "red before any choice";
    // A tag typed twice gives two chips of one name, both on.
    editor->tagInput->setText("camp");
    editor->addTag();
    editor->tagInput->setText("camp");
    // Adding a tag also empties the input, which is why the text is set again for the second chip.
    editor->addTag();
    EXPECT_EQ(editor->tagInput->text(), "");
    picker->setColor("#0000FF");
    editor->savePOI();
    EXPECT_FALSE(panel->activeSelf());
    ASSERT_EQ(service->userPOIs.size(), 2u);
    // The new point is added behind the existing one, so it is found at index 1.
    const auto& saved = *service->userPOIs[1];
    EXPECT_EQ(saved.title, "") << "an empty title stays empty";
    EXPECT_EQ(saved.tags, (std::vector<std::string>{"All", "camp", "camp"}));
    EXPECT_EQ(saved.color, (plat::Color{0, 0, 1, 1}));
    // The point keeps both "camp" entries while the list of active tags takes the name once.
    // Activating the saved tags makes the new point visible straight away.
    EXPECT_EQ(service->activeTags, (std::vector<std::string>{"All", "camp"})) << "its tags are shown";
    // The picker keeps its last colour for the next point.
    service->startPOICreation(VL_Location(46.4f, 7.4f, 1800));
    EXPECT_EQ(picker->selectedColor, (plat::Color{0, 0, 1, 1}));
    EXPECT_TRUE(marked("#0000FF"));
}

TEST_F(Editor, EditingMarksThePointsSwatchAndTagsAndSavesWithoutAll) {
    auto poi = service->userPOIs.at(0);
    // The green is set on the record alone and not saved. The editor therefore has to take its
    // colour from the record it is given, not from the stored document, which holds another one.
    poi->color = {0, 1, 0, 1};
    service->startPOIEditing(*poi);
    EXPECT_TRUE(marked("#00FF00"));
    EXPECT_FALSE(marked("#FF0000"));
    EXPECT_EQ(picker->selectedColorHex, "#00FF00");
    EXPECT_EQ(editor->title->text(), "p");
    EXPECT_EQ(chips(true), (std::vector<std::string>{"All", "ski", "hut"}));
    // A sync replaces the records in between: the edit still lands on the point.
    service->reparseLocalData();
    // This switches "All" and "hut" off and leaves "ski" on; the add-tag entry has no chip and is
    // skipped.
    for (std::size_t i = 0; i < editor->tagsContainer->childCount(); ++i)
        if (auto* chip = tagChipOf(editor->tagsContainer->child(i)); chip && chip->tagName != "ski")
            chip->toggleTag();
    editor->title->setText("Col");
    editor->savePOI();
    // Still one point: saving an edit changes the existing record and does not add another, even
    // though the records were replaced while the panel was open.
    ASSERT_EQ(service->userPOIs.size(), 1u);
    EXPECT_EQ(service->userPOIs[0]->title, "Col");
    EXPECT_EQ(service->userPOIs[0]->tags, std::vector<std::string>{"ski"});
    // The point now carries just "ski", so "All" does not draw it: that tag is matched like the
    // others and does not stand for every point.
    service->setActiveTags({"All"});
    EXPECT_TRUE(service->markers.empty()) << "drawn only through its other tags";
}

TEST_F(Editor, DeleteAsksFirstInBothModes) {
    // New point: confirming only closes the panel.
    service->startPOICreation(VL_Location(46.3f, 7.3f, 1800));
    editor->deletePOI();
    answerBox("Delete");
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(service->userPOIs.size(), 1u);
    // Editing: "Cancel" keeps everything, "Delete" removes the point.
    service->startPOIEditing(*service->userPOIs.at(0));
    editor->deletePOI();
    answerBox("Cancel");
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(service->userPOIs.size(), 1u);
    // Cancelling leaves the panel open on the same point, so the second question can be asked
    // without opening the editor again.
    editor->deletePOI();
    answerBox("Delete");
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(service->userPOIs.empty());
}

} // namespace
