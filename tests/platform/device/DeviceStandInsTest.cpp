// The stand-ins of the phone's link activation, web view and photo gallery.
#include "platform/core/World.h"
#include "platform/device/LinkActivation.h"
#include "platform/device/PhotoGallery.h"
#include "platform/device/WebView.h"
#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using plat::LinkActivationEvent;

// Links raised with no listener are queued, and the first add delivers the queue inside the call
// itself. A listener added later gets just the links raised from then on.
TEST(LinkActivationTest, LinksWaitForTheFirstListenerThenGoToEveryListener) {
    LinkActivationEvent& event = LinkActivationEvent::shared();
    // The event is one shared object, so links or listeners from an earlier test would upset the
    // counts below.
    event.reset();
    event.raise("vallora://a");
    event.raise("vallora://b");
    EXPECT_EQ(event.pendingCount(), 2u);
    std::vector<std::string> first, second;
    const auto id1 = event.add([&](const plat::LinkActivation& a) { first.push_back(a.url); });
    EXPECT_EQ(first, (std::vector<std::string>{"vallora://a", "vallora://b"})) << "kept links, in order";
    EXPECT_EQ(event.pendingCount(), 0u);
    const auto id2 = event.add([&](const plat::LinkActivation& a) { second.push_back(a.url); });
    EXPECT_TRUE(second.empty()) << "handed out once";
    event.raise("vallora://c");
    EXPECT_EQ(first.back(), "vallora://c");
    EXPECT_EQ(second, std::vector<std::string>{"vallora://c"});
    event.remove(id1);
    event.remove(id2);
    EXPECT_EQ(event.listenerCount(), 0u);
    // With both listeners gone the event queues again, just as before the first one came. The
    // reset then drops this link, so it cannot reach a listener of a later test.
    event.raise("vallora://d");
    EXPECT_EQ(event.pendingCount(), 1u);
    event.reset();
}

// Loading sets the requested address at once, while url() and the finished callback wait for the
// next world step. A caller must not expect url() to change right after load.
TEST(WebViewTest, ALoadedPageFinishesOnTheNextFrame) {
    plat::World world;
    plat::WebView view(world);
    std::vector<std::string> finished;
    view.onPageFinished([&](int status, const std::string& url) {
        EXPECT_EQ(status, 200);
        finished.push_back(url);
    });
    view.load("https://vallora.example/a");
    EXPECT_EQ(view.requestedUrl(), "https://vallora.example/a");
    EXPECT_EQ(view.url(), "");
    EXPECT_TRUE(finished.empty());
    world.step(0.f);
    EXPECT_EQ(view.url(), "https://vallora.example/a");
    EXPECT_EQ(finished.size(), 1u);
    world.step(0.f);
    EXPECT_EQ(finished.size(), 1u) << "once per load";
    // Visibility changes within the call, with no world step needed, whatever duration is passed.
    // The duration is kept and can be read back.
    view.show(false, false, 0.4f);
    EXPECT_TRUE(view.visible());
    view.hide(false, false, 0.4f);
    EXPECT_FALSE(view.visible());
    EXPECT_FLOAT_EQ(view.lastTransitionDuration(), 0.4f);
}

// Runs the picker through three cases: a readable file, a path with nothing behind it, and no
// choice. There is no world in this test, and each answer has arrived by the time pickImage
// returns.
TEST(PhotoGalleryTest, ThePickerHandsOutTheFileOrAnError) {
    vtest::TempDataFolder tmp;
    const auto file = tmp.path() / "photo.jpg";
    std::ofstream(file, std::ios::binary) << "JPEGBYTES";
    std::vector<std::string> outcomes;
    // Success and failure are both turned into text, so one list holds the outcomes in call order.
    auto record = [&](plat::Result<std::vector<std::uint8_t>> r) {
        outcomes.push_back(r ? std::string(r->begin(), r->end()) : "error: " + r.error().message);
    };
    plat::PhotoGallery::setPickedFile(file.string());
    plat::PhotoGallery::pickImage(record);
    plat::PhotoGallery::setPickedFile((tmp.path() / "missing.jpg").string());
    plat::PhotoGallery::pickImage(record);
    // An empty path stands for a user who picked nothing, which is an error of its own and not a
    // failed read.
    plat::PhotoGallery::setPickedFile("");
    plat::PhotoGallery::pickImage(record);
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(outcomes[0], "JPEGBYTES");
    // rfind with position 0 matches only at the start, so this tests the prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(outcomes[1].rfind("error: cannot read", 0), 0u) << outcomes[1];
    EXPECT_EQ(outcomes[2], "error: no image was selected");
    plat::PhotoGallery::setPermission(plat::PhotoGallery::Permission::Denied);
    EXPECT_FALSE(plat::PhotoGallery::hasReadPermission());
    // Starts as the opposite of the expected answer, so a callback that never ran would fail the
    // check.
    plat::PhotoGallery::Permission answered = plat::PhotoGallery::Permission::Granted;
    plat::PhotoGallery::requestReadPermission([&](plat::PhotoGallery::Permission p) { answered = p; });
    EXPECT_EQ(answered, plat::PhotoGallery::Permission::Denied);
    // The permission is static state, so it is granted again for the tests that follow.
    plat::PhotoGallery::setPermission(plat::PhotoGallery::Permission::Granted);
}

} // namespace
