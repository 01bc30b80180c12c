// The profile view on the real map: names in title case, the avatar through the image proxy, the
// save as the server receives it, the picture from the gallery and the deletion of the account.
#include "app/Vallora_AppViewManager.h"
#include "platform/core/Scene.h"
#include "platform/device/PhotoGallery.h"
#include "platform/image/ImageCodec.h"
#include "platform/storage/Files.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/InputField.h"
#include "services/VL_UserProfileCtrl.h"
#include "tests/services/WebLinkFixture.h"

#include <filesystem>

namespace {

using vtest::HttpFault;
using vtest::HttpReply;

// A word written wholly in capitals is kept; in other words the first letter goes up and the rest
// go down. The rule covers accented and Cyrillic letters, and the spacing between words is
// preserved.
TEST(TitleCase, FirstLetterUpOthersDownWordsInCapitalsKept) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A space or a hyphen starts a new word but an apostrophe does not: "jean-luc" gives
    // "Jean-Luc", while "o'neil" gives "O'neil". "McDonald" mixes cases, so it is lowered to
    // "Mcdonald". A leading digit takes the first place, so "3d" stays as it is. An invalid UTF-8
    // byte becomes one replacement character, so two of them give two.
    const Case cases[] = {
        {"élodie dupont", "Élodie Dupont"},
        {"ada LOVELACE", "Ada LOVELACE"},
        {"McDonald", "Mcdonald"},
        {"jean-luc  picard", "Jean-Luc  Picard"},
        {"o'neil", "O'neil"},
        {"ÉMILE zola", "ÉMILE Zola"},
        {"şahin ÇELİK", "Şahin ÇELİK"},
        {"владимир набоков", "Владимир Набоков"},
        {"ÿves", "Ÿves"},
        {"straße", "Straße"},
        {"a", "A"},
        {"A", "A"},
        {"", ""},
        {"x2 3d", "X2 3d"},
        {"\xff\xfe bad", "\xEF\xBF\xBD\xEF\xBF\xBD Bad"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VL_UserProfileCtrl::toTitleCase(c.in), c.out) << c.in;
}

// Adds a real picture file and a known gallery state to the web fixture. The gallery's picked file
// and permission are static, so they are set before each test and put back after it.
struct UserProfile : vtest::WebLinkFixture {
    std::filesystem::path photo;

    void SetUp() override {
        WebLinkFixture::SetUp();
        plat::Image img(64, 48, plat::PixelFormat::RGBA8);
        // Every fourth byte is the alpha channel, set to 255, and the others are 120, which makes
        // an opaque grey picture.
        for (std::size_t i = 0; i < img.pixels.size(); ++i)
            img.pixels[i] = static_cast<std::uint8_t>(i % 4 == 3 ? 255 : 120);
        auto bytes = plat::encodePng(img);
        photo = folder.path() / "photo.png";
        ASSERT_TRUE(plat::writeFileAtomic(photo, std::span<const std::uint8_t>(*bytes)));
        // An empty path stands for a user who picks nothing; PickProfilePick then logs a failure.
        plat::PhotoGallery::setPickedFile("");
        plat::PhotoGallery::setPermission(plat::PhotoGallery::Permission::Granted);
    }
    void TearDown() override {
        plat::PhotoGallery::setPickedFile("");
        plat::PhotoGallery::setPermission(plat::PhotoGallery::Permission::Granted);
        WebLinkFixture::TearDown();
    }
    VL_UserProfileCtrl& profile() { return *VL_UserProfileCtrl::Instance(); }
    // Logged in as this account, on the map, with the profile view open.
    void openProfile(const vtest::StandInAccount& a) {
        // The account has to be known to the server and stored on the device before the map opens,
        // so that the map starts with the user logged in.
        server.addAccount(a);
        storeAccount(a);
        openMap();
        Vallora_AppViewManager::Instance()->switch2View(VL_UserProfileCtrl::kViewName);
        // A frame runs first because inFlight can be 0 simply because the view has not sent its
        // requests yet. The frame after the wait lets the view act on the answers.
        h().world().step(0.f);
        ASSERT_TRUE(pump([&] { return client->inFlight() == 0; }));
        h().world().step(0.f);
    }
    // Counts every save the server has received in the test, refused ones too, so a second save is
    // awaited as 2.
    std::size_t edits() { return requestsTo("/ada/edit.json").size(); }
    void pickPhoto() {
        plat::PhotoGallery::setPickedFile(photo.string());
        profile().PickProfilePick();
    }
    void setNames(const std::string& first, const std::string& last) {
        profile().firstnameInputField->setText(first);
        profile().LastnameInputField->setText(last);
    }
    // Gives an empty name when no scene is active, so a wait for a scene change can poll it
    // throughout.
    std::string sceneName() {
        plat::Scene* s = h().world().activeScene();
        return s ? s->name() : std::string();
    }
};

TEST_F(UserProfile, TheViewShowsTheStoredNamesInTitleCaseAndTheAvatar) {
    auto a = ada();
    // Mixed case on purpose: the view must show "Ada", while the picture's address must keep "aDa"
    // as stored.
    a.username = "aDa";
    a.firstname = "élodie";
    a.lastname = "DUPONT";
    openProfile(a);
    EXPECT_TRUE(profile().profileContentPanel->activeInHierarchy());
    EXPECT_FALSE(profile().editProfilePanel->activeInHierarchy());
    EXPECT_EQ(profile().username->text(), "Ada");
    EXPECT_EQ(profile().firstandlastname->text(), "Élodie DUPONT");
    EXPECT_EQ(profile().firstnameInputField->text(), "Élodie");
    EXPECT_EQ(profile().LastnameInputField->text(), "DUPONT");
    // The shown avatar asked the proxy for the profile picture (the hidden form's avatar loads when
    // the form opens); the token check refreshed the names.
    auto proxied = requestsTo(vtest::WebLinkRoutes::kImageProxyPath);
    ASSERT_EQ(proxied.size(), 1u);
    // Skipping the first 12 characters of the path leaves the base64 text, which decodes to the
    // address the proxy was asked to fetch.
    EXPECT_EQ(vtest::WebLinkRoutes::base64Decode(proxied[0].path.substr(12)),
              server.baseUrl() + "/aDa/profileimg");
    EXPECT_EQ(requestsTo("/api/validatetoken.json").size(), 1u);
    profile().editProfile();
    ASSERT_TRUE(pump([&] { return client->inFlight() == 0; }));
    proxied = requestsTo(vtest::WebLinkRoutes::kImageProxyPath);
    ASSERT_EQ(proxied.size(), 2u);
    EXPECT_EQ(vtest::WebLinkRoutes::base64Decode(proxied[1].path.substr(12)),
              server.baseUrl() + "/aDa/profileimg");
}

TEST_F(UserProfile, SavingNeedsAPictureAndBothNames) {
    openProfile(ada());
    profile().editProfile();
    h().world().step(0.f);
    ASSERT_TRUE(pump([&] { return client->inFlight() == 0; }));
    // The proxy has no picture for this user: the slot stays empty.
    profile().SAVE();
    EXPECT_TRUE(hasBox(VL_UserProfileCtrl::kNoPictureText));
    // Waiting before the count gives a save sent by mistake time to reach the server, so zero
    // edits means none was sent.
    ASSERT_TRUE(pump([&] { return client->inFlight() == 0; }));
    EXPECT_EQ(edits(), 0u);

    pickPhoto();
    // A picture is now chosen, so the missing name is the one thing left to stop the save. Each
    // pass leaves a different name empty.
    for (auto [first, last] : {std::pair{"Ada", ""}, std::pair{"", "Lovelace"}}) {
        // The box about the missing picture may still be listed, so the check is that the number
        // does not grow, not that it is zero.
        const std::size_t shownBoxes = boxes().size();
        setNames(first, last);
        profile().SAVE();
        h().world().step(0.f);
        EXPECT_EQ(boxes().size(), shownBoxes) << "no message";
        EXPECT_TRUE(profile().editProfilePanel->activeInHierarchy()) << "the form stays open";
    }
    ASSERT_TRUE(pump([&] { return client->inFlight() == 0; }));
    EXPECT_EQ(edits(), 0u);
}

TEST_F(UserProfile, TheSaveSendsThreePartsAndStoresTheAnsweredNames) {
    openProfile(ada());
    profile().editProfile();
    h().world().step(0.f);
    pickPhoto();
    // No frame runs between the pick and this check, so the picked photo must be shown by the time
    // PickProfilePick returns.
    ASSERT_NE(profile().profileImage2->shownPicture(), nullptr);
    EXPECT_NE(profile().profileImage->shownPicture(), nullptr) << "both avatars show the picked photo";
    setNames("Élodie", "Dupont");
    profile().SAVE();
    // Both conditions are needed: inFlight alone can be 0 before the save is sent, and the server
    // counts the edit before its answer has come back.
    ASSERT_TRUE(pump([&] { return edits() == 1u && client->inFlight() == 0; }));
    ASSERT_TRUE(pump([&] { return profile().profileContentPanel->activeInHierarchy(); }));
    const auto sent = requestsTo("/ada/edit.json").front();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.header("email"), ada().email);
    EXPECT_EQ(sent.header("user-token"), ada().token);
    const auto parts = vtest::parseMultipart(sent);
    // The parts are read by position below, so a wrong count must stop the test. The message is
    // cut to 400 characters because the body carries image bytes.
    ASSERT_EQ(parts.size(), 3u) << sent.body.substr(0, 400);
    EXPECT_EQ(parts[0].name, "user[firstname]");
    EXPECT_EQ(parts[0].data, "Élodie");
    EXPECT_EQ(parts[1].name, "user[lastname]");
    EXPECT_EQ(parts[1].data, "Dupont");
    // The avatar part has a file name but no field name, so it cannot be looked up by name like
    // the other two.
    EXPECT_FALSE(parts[2].hasName) << parts[2].disposition;
    EXPECT_EQ(parts[2].fileName, "user[avatar]");
    EXPECT_EQ(parts[2].contentType, "application/octet-stream");
    ASSERT_GE(parts[2].data.size(), 3u);
    // The picked file is a PNG, while 0xFF 0xD8 opens a JPEG, so these two bytes show that the
    // picture was encoded again for the upload.
    EXPECT_EQ(static_cast<unsigned char>(parts[2].data[0]), 0xFF) << "JPEG bytes";
    EXPECT_EQ(static_cast<unsigned char>(parts[2].data[1]), 0xD8);
    EXPECT_EQ(plat::Preferences::getString("firstname"), "Élodie");
    EXPECT_EQ(plat::Preferences::getString("lastname"), "Dupont");
    EXPECT_EQ(profile().firstandlastname->text(), "Élodie Dupont");

    // A refused save keeps the stored names and returns to the profile.
    HttpFault fault;
    fault.status = 500;
    server.http().setFault("POST", "/ada/edit.json", fault);
    profile().editProfile();
    h().world().step(0.f);
    pickPhoto();
    // Names unlike the stored ones, so that a refused save written to the preferences anyway would
    // show "Eve" instead of "Élodie".
    setNames("Eve", "Other");
    profile().SAVE();
    ASSERT_TRUE(pump([&] { return edits() == 2u && client->inFlight() == 0; }));
    ASSERT_TRUE(pump([&] { return profile().profileContentPanel->activeInHierarchy(); }));
    EXPECT_EQ(plat::Preferences::getString("firstname"), "Élodie");
}

TEST_F(UserProfile, TheGalleryIsAskedEvenWhenAccessIsDenied) {
    openProfile(ada());
    vtest::LogCapture log;
    // Set after the profile is open and before the pick. The pick still succeeds and the photo is
    // shown, so the denied status is logged but does not stop the gallery from being asked.
    plat::PhotoGallery::setPermission(plat::PhotoGallery::Permission::Denied);
    pickPhoto();
    EXPECT_TRUE(log.contains("Request for gallery access finished."));
    EXPECT_TRUE(log.contains("Gallery access status: Denied"));
    EXPECT_TRUE(log.contains("Select image from gallery finished successfully."));
    EXPECT_NE(profile().profileImage2->shownPicture(), nullptr);
    plat::PhotoGallery::setPickedFile("");
    profile().PickProfilePick();
    EXPECT_TRUE(log.contains("Select image from gallery failed with error. Error: no image was selected"));
}

TEST_F(UserProfile, DeletingTheAccountAsksThenLogsOut) {
    openProfile(ada());
    profile().deleteAccount();
    KaltoMessageBox* confirm = box(VL_UserProfileCtrl::kConfirmDeleteText);
    ASSERT_NE(confirm, nullptr);
    // The order matters below, where press takes a button's index: 0 is Delete and 1 is Cancel.
    EXPECT_EQ(buttonLabels(confirm), (std::vector<std::string>{"Delete", "Cancel"}));
    press(confirm, 1);
    ASSERT_TRUE(pump([&] { return client->inFlight() == 0; }));
    for (const auto& r : server.requests())
        EXPECT_NE(r.method, "DELETE") << "Cancel sends nothing";

    // A refused deletion changes nothing, silently.
    HttpFault fault;
    fault.status = 403;
    server.http().setFault("DELETE", "/ada", fault);
    profile().deleteAccount();
    press(box(VL_UserProfileCtrl::kConfirmDeleteText), 0);
    ASSERT_TRUE(pump([&] { return client->inFlight() == 0 && server.http().requestCount() > 0; }));
    // A few more frames give a logout or a scene change time to appear before the test checks that
    // neither happened.
    for (int i = 0; i < 3; ++i)
        h().world().step(0.f);
    EXPECT_EQ(sceneName(), "Map");
    EXPECT_TRUE(SorvinLoginRequests::UserHasAnAccount());

    // An empty fault replaces the 403, so the next deletion gets the server's normal answer.
    server.http().setFault("DELETE", "/ada", {});
    profile().deleteAccount();
    press(box(VL_UserProfileCtrl::kConfirmDeleteText), 0);
    // Waits for the scene and not for the request, because the return to the login scene is the
    // last visible effect of an accepted deletion.
    ASSERT_TRUE(pump([&] { return sceneName() == "Login"; }));
    std::size_t deletes = 0;
    for (const auto& r : server.requests())
        if (r.method == "DELETE") {
            ++deletes;
            EXPECT_EQ(r.path, "/ada");
            EXPECT_EQ(r.header("user-token"), ada().token);
        }
    // The refused and the accepted attempt each sent one request, and the cancelled one added
    // none.
    EXPECT_EQ(deletes, 2u);
    EXPECT_FALSE(SorvinLoginRequests::UserHasAnAccount());
}

} // namespace
