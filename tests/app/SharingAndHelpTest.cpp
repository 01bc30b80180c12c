// Sharing, store reviews, the help centre's mails and the usage time, with real files in a temp
// data folder, the analytics recorder and a recording launcher in place of the desktop's opener.
#include "app/VL_HelpCenterCtrl.h"
#include "app/VL_LogService.h"
#include "app/VL_RateMyApp.h"
#include "app/VL_SessionLengthTrackingService.h"
#include "app/VL_ShareScreenShot.h"
#include "app/Vallora_AppViewManager.h"
#include "platform/core/Scene.h"
#include "platform/device/MailComposer.h"
#include "platform/device/ShareSheet.h"
#include "platform/device/StoreReview.h"
#include "platform/device/SystemBrowser.h"
#include "platform/image/ImageCodec.h"
#include "platform/services/Analytics.h"
#include "platform/storage/Files.h"
#include "platform/storage/Preferences.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace plat;
using Names = std::vector<std::string>;

namespace {

// Preferences, analytics, store reviews and the browser launcher are global to the process. The
// constructor puts each into a known state and the destructor clears what a test installed, so the
// tests do not depend on the order they run in.
struct AppServices : ::testing::Test {
    // Declared first and so destroyed last: the harness and its world are gone before the folder
    // object is.
    vtest::TempDataFolder folder;
    vtest::SceneHarness h;
    std::shared_ptr<RecordingAnalytics> events = std::make_shared<RecordingAnalytics>();
    std::vector<std::vector<std::string>> launched;

    AppServices() {
        Preferences::resetForTests();
        setAnalytics(events);
        StoreReview::resetForTests();
        // The launcher records the arguments and reports success, so no program is started. It
        // captures this fixture's address and must be removed in the destructor, or a later launch
        // would write into a destroyed object.
        SystemBrowser::setLauncher([this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return Status{};
        });
    }
    ~AppServices() override {
        SystemBrowser::setLauncher(nullptr);
        // Cleared for every test although only one sets it, so that the test without a capture
        // finds none, whatever ran before.
        ShareSheet::setScreenCapture(nullptr);
        setAnalytics(nullptr);
        Preferences::resetForTests();
    }
    // Returns a marker in place of an error, so a missing file appears as a readable mismatch in
    // the comparison and is not confused with an empty file.
    static std::string text(const std::filesystem::path& p) {
        auto bytes = readFile(p);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<unreadable>");
    }
};

// ---------------------------------------------------------------- sharing

TEST_F(AppServices, ShareWritesTheScreenshotAndTextAFrameApartAndCompletes) {
    ShareSheet::setScreenCapture([](Image& out) {
        // Width and height differ, so a picture written with the two swapped would fail the size
        // checks after decoding.
        out = Image(4, 3, PixelFormat::RGBA8);
        out.pixels.assign(out.pixels.size(), 200);
        return true;
    });
    auto* share = SceneObject::create("ShareBtn")->addComponent<VL_ShareScreenShot>();
    share->ShareScreenShotUsingShareSheet();
    // The call itself logs nothing. The first frame logs ShareMap while no picture exists yet; the
    // second writes the files and logs ShareMapComplete. A test therefore needs two frames for
    // each share.
    EXPECT_TRUE(events->names().empty());
    h.step();
    EXPECT_EQ(events->names(), (Names{"ShareMap"}));
    EXPECT_FALSE(std::filesystem::exists(ShareSheet::outboxFolder() / "share-1.png"));
    h.step();
    EXPECT_EQ(events->names(), (Names{"ShareMap", "ShareMapComplete"}));
    auto png = readFile(ShareSheet::outboxFolder() / "share-1.png");
    ASSERT_TRUE(png);
    auto img = decodePng(*png);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 4);
    EXPECT_EQ(img->height, 3);
    EXPECT_EQ(text(ShareSheet::outboxFolder() / "share-1.txt"), "I'm using @vallora\n");

    // A second share takes the next number.
    share->ShareScreenShotUsingShareSheet();
    h.step(2);
    EXPECT_TRUE(std::filesystem::exists(ShareSheet::outboxFolder() / "share-2.txt"));
}

// ShareMapComplete means that the share has ended, not that it succeeded: it is logged with a
// picture, without one, and when nothing could be written.
TEST_F(AppServices, ShareThatFailsOrHasNoPictureStillLogsItsCompletion) {
    auto* share = SceneObject::create("ShareBtn")->addComponent<VL_ShareScreenShot>();
    // No screen capture: the text alone.
    share->ShareScreenShotUsingShareSheet();
    h.step(2);
    EXPECT_EQ(events->count("ShareMapComplete"), 1u);
    EXPECT_TRUE(std::filesystem::exists(ShareSheet::outboxFolder() / "share-1.txt"));
    EXPECT_FALSE(std::filesystem::exists(ShareSheet::outboxFolder() / "share-1.png"));

    // The outbox cannot be made (a file is in its place): failed, completed all the same.
    std::filesystem::remove_all(ShareSheet::outboxFolder());
    // The first share left a folder at this path, so it is removed before a plain file takes its
    // place. With a file there the folder cannot be created, which makes the second share fail.
    ASSERT_TRUE(writeFileAtomic(ShareSheet::outboxFolder(), std::string_view("not a folder")));
    share->ShareScreenShotUsingShareSheet();
    h.step(2);
    // The count runs on from the first share: one completion from there and one from the failed
    // share.
    EXPECT_EQ(events->count("ShareMapComplete"), 2u);
}

// ---------------------------------------------------------------- reviews

TEST_F(AppServices, TheAutomaticReviewIsAskedOnceAcrossLaunches) {
    SceneObject* obj = SceneObject::create("Rate");
    obj->addComponent<VL_RateMyApp>();
    h.step();
    EXPECT_EQ(StoreReview::requestCount(), 1u);
    EXPECT_EQ(Preferences::getInt(VL_RateMyApp::kAskedKey), 1);
    // Saved explicitly, because the reset below stands for the end of the program and the next
    // component must find the flag on disk.
    ASSERT_TRUE(Preferences::save());

    // The next launch reads the stored flag from the file.
    destroy(obj);
    h.step();
    Preferences::resetForTests();
    SceneObject::create("Rate")->addComponent<VL_RateMyApp>();
    h.step();
    // StoreReview is not reset between the two launches, so a total of 1 means that the second
    // component made no request.
    EXPECT_EQ(StoreReview::requestCount(), 1u);
}

TEST_F(AppServices, RateLogsClickedThenQuitAndClosesTheView) {
    registerTemplate("AskForReviewTest", [](SceneObject& root) {
        SceneObject::create("Content", &root)->addComponent<VL_AskForReviewMessageCtrl>();
    });
    auto* views = SceneObject::create("Views")->addComponent<Vallora_AppViewManager>();
    VL_AppView v;
    // No other name is set on the view: the template's name is also what switch2View and
    // findLiveView are given below.
    v.viewTemplate = "AskForReviewTest";
    views->AppViews.push_back(v);
    h.step();
    views->switch2View("AskForReviewTest");
    SceneObject* view = views->findLiveView("AskForReviewTest");
    ASSERT_NE(view, nullptr);
    // Drops whatever opening the view has logged, so the comparison below holds only what Rate
    // logs itself.
    events->clear();

    view->getComponent<VL_AskForReviewMessageCtrl>()->Rate();
    EXPECT_EQ(events->names(), (Names{"RateAppClicked", "RateAppQuit"}));
    EXPECT_EQ(StoreReview::requestCount(), 1u);
    // Closing turns the view's object off and does not destroy it at once, so the pointer found
    // earlier can still be read here.
    EXPECT_FALSE(view->activeSelf());

    auto* prompt = SceneObject::create("Prompt")->addComponent<VL_RateMyAppCtrl>();
    EXPECT_TRUE(prompt->CanShowRateMyApp());
    // Cleared again so that the three buttons can be compared as one list, one event for each
    // press in the order of the calls.
    events->clear();
    prompt->DidClickOnCancelButton();
    prompt->DidClickOnOkButton();
    prompt->DidClickOnRemindLaterButton();
    EXPECT_EQ(events->names(), (Names{"RateMyAppCancel", "RateMyAppOK", "RateMyAppLater"}));
}

// ---------------------------------------------------------------- help centre

TEST(HelpCenter, EscapingTurnsSpacesIntoPercentTwentyAndKeepsPlusEscaped) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A plus sign becomes %2B and a space %20, so the two cannot be confused when the link is
    // read. Text outside ASCII is escaped byte by byte. A percent sign is escaped as well: "%20"
    // turns into "%2520", so text must pass through here only once, since escaping it again would
    // change its meaning.
    for (Case c : {Case{"a b  c", "a%20b%20%20c"}, Case{"1+1 = 2", "1%2B1%20%3D%202"},
                   Case{"Vallora_contact-1.0*", "Vallora_contact-1.0*"},
                   Case{"a&b?c#d/e", "a%26b%3Fc%23d%2Fe"}, Case{"line\nnext\r", "line%0Anext%0D"},
                   Case{"\xC3\xA9t\xC3\xA9", "%C3%A9t%C3%A9"}, Case{"", ""}, Case{"%20", "%2520"}})
        EXPECT_EQ(VL_HelpCenterCtrl::MyEscapeURL(c.in), c.out) << c.in;
}

TEST(HelpCenter, BothMailsAreExactlyAsSpecified) {
    EXPECT_EQ(VL_HelpCenterCtrl::contactMailUrl("help@vallora.example", "ThinkBox 7", "Linux 6.1"),
              "mailto:help@vallora.example?subject=Vallora%20contact&body="
              "Please%20Enter%20your%20message%20here%0A%0A%0A%0A________%0A%0A"
              "Please%20Do%20Not%20Modify%20This%0A%0AModel%3A%20ThinkBox%207%0A%0A"
              "OS%3A%20Linux%206.1%0A%0A________");
    // The report shares its body with the contact mail up to the OS line, then puts the logs
    // before the closing rule. The log text is escaped like the rest: its line break becomes %0A
    // and the plus in "b+c" becomes %2B.
    EXPECT_EQ(VL_HelpCenterCtrl::reportMailUrl("help@vallora.example", "ThinkBox 7", "Linux 6.1",
                                               "404 - GET a\n500 - b+c"),
              "mailto:help@vallora.example?subject=Debug%20Report&body="
              "Please%20Enter%20your%20message%20here%0A%0A%0A%0A________%0A%0A"
              "Please%20Do%20Not%20Modify%20This%0A%0AModel%3A%20ThinkBox%207%0A%0A"
              "OS%3A%20Linux%206.1%0A%0Alogs%3A%20%0A%0A404%20-%20GET%20a%0A500%20-%20b%2Bc%0A%0A________");
}

TEST(HelpCenter, ALongReportKeepsTheNewestWholeLinesThatFitOneArgument) {
    std::string logs;
    // Lines with a four-digit number are 5 + 4 + 1 + 90 = 100 characters long, so the log comes to
    // roughly 300,000 characters before escaping and has to be shortened.
    for (int i = 0; i < 3000; ++i) {
        // The break goes between lines and not after the last one, so the mail ends in the last x
        // followed by just the two breaks before the closing rule.
        if (i) logs += "\n";
        logs += "line " + std::to_string(i) + " " + std::string(90, 'x');
    }
    const std::string url = VL_HelpCenterCtrl::reportMailUrl("a@b.example", "M", "O", logs);
    EXPECT_LT(url.size(), MailComposer::kMaxArgumentBytes);
    EXPECT_TRUE(MailComposer::isOpenableMailto(url));
    EXPECT_NE(url.find("line%202999%20"), std::string::npos);
    EXPECT_EQ(url.find("line%200%20"), std::string::npos);
    EXPECT_TRUE(url.ends_with("x%0A%0A________"));
    // The first kept line is whole: right after the "logs" header.
    const std::string header = "logs%3A%20%0A%0Aline%20";
    // The header must be followed directly by the word "line". A cut in the middle of a line would
    // leave digits or a run of x there instead.
    ASSERT_NE(url.find(header), std::string::npos);
    // The prefix "mailto:" adds 7 bytes to a text that already has the full limit, so this address
    // is over the limit and must be refused.
    EXPECT_EQ(MailComposer::isOpenableMailto(std::string("mailto:") +
                                             std::string(MailComposer::kMaxArgumentBytes, 'a')),
              false);
}

TEST_F(AppServices, MailsAndTheMessagingPageGoToTheOpenerAsOneArgumentWithRedactedLogs) {
    auto* logs = VL_LogService::Instance();
    // One entry with a part that must survive, the host, and a part that must not, the token's
    // value; both are looked for in the report below.
    logs->logString("500 - GET https://tiles.example/a.png?access_token=sk.SECRETVALUE123");
    auto* help = SceneObject::create("Help")->addComponent<VL_HelpCenterCtrl>();
    help->email();
    help->sendReport();
    help->messenger();
    ASSERT_EQ(launched.size(), 3u);
    for (const auto& argv : launched) {
        // Program and address, nothing else: the whole mail travels as a single argument, however
        // long its body is.
        ASSERT_EQ(argv.size(), 2u);
        EXPECT_EQ(argv[0], "xdg-open");
    }
    EXPECT_TRUE(launched[0][1].starts_with("mailto:support@vallora.example?subject=Vallora%20contact&body="));
    EXPECT_TRUE(launched[1][1].starts_with("mailto:support@vallora.example?subject=Debug%20Report&body="));
    // The host is still there while the token's value is not, so redaction works inside an entry
    // and does not drop the entry.
    EXPECT_NE(launched[1][1].find("tiles.example"), std::string::npos);
    EXPECT_EQ(launched[1][1].find("SECRETVALUE123"), std::string::npos);
    EXPECT_EQ(launched[2][1], "https://messenger.example/vallora");
}

// ---------------------------------------------------------------- usage time

TEST_F(AppServices, AMinuteIsCountedPerSixtySecondsOfFramesAndALongPauseCountsOne) {
    SceneObject::create("Session")->addComponent<VL_SessionLengthTrackingService>();
    // The first frame stores the first launch time, as text that DateTime can parse, and leaves
    // the total at 0.
    h.step();
    const std::string first = Preferences::getString(VL_SessionLengthTrackingService::kFirstLaunchKey);
    EXPECT_FALSE(first.empty());
    EXPECT_TRUE(DateTime::parse(first).has_value()) << first;
    EXPECT_EQ(VL_SessionLengthTrackingService::getTotalSessionLength(), 0);

    h.step(58, 1.f); // 58 s after the start
    EXPECT_EQ(VL_SessionLengthTrackingService::getTotalSessionLength(), 0);
    // These two frames carry the time past 60 seconds after the start, so the first minute is
    // counted here. The 120 frames that follow add exactly two more.
    h.step(2, 1.f);
    EXPECT_EQ(VL_SessionLengthTrackingService::getTotalSessionLength(), 1);
    h.step(120, 1.f);
    EXPECT_EQ(VL_SessionLengthTrackingService::getTotalSessionLength(), 3);

    // An hour in the background: no frames; the first frame back counts one minute.
    h.world().setPaused(true);
    h.clock().advance(3600);
    h.world().setPaused(false);
    // More than an hour has passed since the last counted minute, yet one frame adds only one: 3
    // becomes 4, not 63.
    h.step();
    EXPECT_EQ(VL_SessionLengthTrackingService::getTotalSessionLength(), 4);
    h.step(10, 1.f);
    // Ten further seconds add nothing, so the rest of the hour is discarded and not paid out one
    // minute per frame.
    EXPECT_EQ(VL_SessionLengthTrackingService::getTotalSessionLength(), 4);

    // The first launch stays; days count whole.
    EXPECT_EQ(Preferences::getString(VL_SessionLengthTrackingService::kFirstLaunchKey), first);
    EXPECT_EQ(VL_SessionLengthTrackingService::getDaysSinceFirstLaunch(), 0);
    h.clock().advance(2.5 * 86400);
    // The clock now stands 2.5 days plus a little over an hour after the first launch; only the
    // whole days count, giving 2.
    EXPECT_EQ(VL_SessionLengthTrackingService::getDaysSinceFirstLaunch(), 2);
    Preferences::setString(VL_SessionLengthTrackingService::kFirstLaunchKey, "not a date");
    // A stored text that is not a date counts as 0 days and raises no error.
    EXPECT_EQ(VL_SessionLengthTrackingService::getDaysSinceFirstLaunch(), 0);
}

} // namespace
