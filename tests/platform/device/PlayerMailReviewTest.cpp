// The video player, mail and store-review stand-ins.
#include "platform/core/Core.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/MailComposer.h"
#include "platform/device/StoreReview.h"
#include "platform/device/SystemBrowser.h"
#include "platform/device/VideoPlayerManager.h"
#include "tests/support/SceneHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace plat;

namespace {

// Records the events with their slot, in order.
struct RecordingPlayer : VideoPlayerManager {
    // Each entry is the event name followed by the slot number, such as "ready0", so a single
    // comparison covers kind, slot and order.
    std::vector<std::string> got;
    void onPlaybackReady(int slot) override { got.push_back("ready" + std::to_string(slot)); }
    void onPlaybackStarted(int slot) override { got.push_back("started" + std::to_string(slot)); }
    void onPlaybackStopped(int slot) override { got.push_back("stopped" + std::to_string(slot)); }
};

TEST(VideoPlayerStandIn, AutoPlaySlotsStartAFrameLaterAndThePositionAdvancesInMilliseconds) {
    vtest::SceneHarness h;
    SceneObject* obj = SceneObject::create("Videos");
    auto* p = obj->addComponent<RecordingPlayer>();
    p->videoSlots = {{true, "a.mp4"}, {false, "b.mp4"}};
    // Slots are scene data: set before awake, which the first frame's batch runs after the builder.
    p->setUpVideoPlayers();
    // The first frame brings no event; the second reports ready and started together, still at
    // position 0.
    h.step(1, 0.02f);
    EXPECT_TRUE(p->got.empty());
    h.step(1, 0.02f);
    EXPECT_EQ(p->got, (std::vector<std::string>{"ready0", "started0"}));
    EXPECT_EQ(p->getPosition(0), 0);
    h.step(5, 0.02f);
    // Five frames of 0.02 s make 100 ms. The slot that does not play stays at 0.
    EXPECT_EQ(p->getPosition(0), 100);
    EXPECT_EQ(p->getPosition(1), 0);
    EXPECT_EQ(p->getPosition(7), 0); // no such slot

    // A new content plays from its start, reported again a frame later.
    p->changeContent(0, "c.mp4");
    EXPECT_EQ(p->getPosition(0), 0);
    EXPECT_FALSE(p->videoSlots[0].ready);
    h.step(2, 0.02f);
    // The two events from the start plus ready and started for the new content. Being replaced
    // while playing gave no stopped event.
    EXPECT_EQ(p->got.size(), 4u);
    EXPECT_TRUE(p->videoSlots[0].playing);
    p->stop(0);
    p->stop(1); // not playing: no event
    EXPECT_EQ(p->got.back(), "stopped0");
    EXPECT_EQ(p->got.size(), 5u);
    p->changeContent(1, "d.mp4"); // a stopped slot stays stopped
    h.step(3, 0.02f);
    EXPECT_FALSE(p->videoSlots[1].playing);
    // An explicit play starts the slot that does not start by itself, and the event again needs
    // frames to arrive.
    p->play(1);
    h.step(2, 0.02f);
    EXPECT_EQ(p->got.back(), "started1");
}

TEST(MailStandIn, OnlyShortMailtoAddressesGoToTheOpenerAsOneArgument) {
    std::vector<std::vector<std::string>> launched;
    // The launcher replaces the real start of a program, so nothing is opened and the argument
    // list can be inspected.
    SystemBrowser::setLauncher([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return Status{};
    });
    struct Case {
        std::string url;
        bool opens;
    };
    // The 7 is the length of "mailto:". With the prefix the address is one byte below
    // kMaxArgumentBytes, the longest accepted; one more "a" reaches the constant and is refused.
    const std::string limit(MailComposer::kMaxArgumentBytes - 1 - 7, 'a');
    for (const Case& c :
         {Case{"mailto:a@b.example?subject=Hi%20there", true}, Case{"MAILTO:a@b.example", true},
          Case{"mailto:", false}, Case{"https://a.example", false},
          Case{"mailto:a@b.example?subject=two words", false}, Case{"mailto:a@b.example\n--flag", false},
          Case{"mailto:" + limit, true}, Case{"mailto:" + limit + "a", false}}) {
        // Emptied for each case, so the count below belongs to this address alone. A refused
        // address must not reach the launcher at all.
        launched.clear();
        EXPECT_EQ(static_cast<bool>(MailComposer::openMailto(c.url)), c.opens) << c.url.substr(0, 60);
        ASSERT_EQ(launched.size(), c.opens ? 1u : 0u);
        if (c.opens) {
            // The address is a single element, unchanged, so its characters are not split into
            // further arguments.
            EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", c.url}));
        }
    }
    // The launcher refers to a local vector and must be gone before that vector is.
    SystemBrowser::setLauncher(nullptr);
}

TEST(DeviceStandIns, ReviewsAreCountedAndTheDeviceDescribesItself) {
    // The counter is process-wide, so it starts from zero here for the count of 2 to hold.
    StoreReview::resetForTests();
    StoreReview::requestReview();
    StoreReview::requestReview();
    EXPECT_EQ(StoreReview::requestCount(), 2u);
    EXPECT_FALSE(DeviceInfo::deviceModel().empty());
    EXPECT_EQ(DeviceInfo::operatingSystem().rfind("Linux", 0), 0u) << DeviceInfo::operatingSystem();
}

} // namespace
