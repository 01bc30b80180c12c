// A route waypoint's marker on the globe: shown once, blue, camera-facing at the waypoint; a tap
// opens the waypoint in the route planner, and only while the waypoint still exists; hidden, it
// leaves the globe and a later show makes a new one.
#include "tracks/VL_RouteWayPoint.h"

#include "engine/geo/VL_Location.h"
#include "layers/features/KaltoMapFeaturesService.h"
#include "layers/features/KaltoMarker.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEventData.h"
#include "tests/support/SceneHarness.h"
#include "tracks/VL_RouteComputationCtrl.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

void tap(KaltoMarker* m) {
    plat::PointerEventData e;
    m->markerEvents->fire(plat::ui::EventTriggerType::PointerClick, e);
}

TEST(RouteWayPoint, MarkerShowTapAndHide) {
    vtest::SceneHarness h;
    auto wp = std::make_shared<VL_RouteWayPoint>(std::make_shared<VL_Location>(45.5f, 6.25f, 1800.f));
    EXPECT_EQ(wp->getMarker(), nullptr);

    wp->showMarker();
    KaltoMarker* m = wp->getMarker();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getLocation()->lat, 45.5f);
    EXPECT_EQ(m->getLocation()->lng, 6.25f);
    EXPECT_EQ(m->displayMode, KaltoMarkerDisplayMode::FaceCamera);
    EXPECT_FALSE(m->displayVerticalLine);
    ASSERT_NE(m->markerIcon, nullptr);
    EXPECT_EQ(m->markerIcon->color(), (plat::Color{0, 0, 1, 1}));
    wp->showMarker();
    EXPECT_EQ(wp->getMarker(), m) << "a live marker is kept";
    EXPECT_EQ(h.world().findObjectsOfType<KaltoMarker>().size(), 1u);

    tap(m);
    VL_RouteComputationCtrl* planner = VL_RouteComputationCtrl::Instance();
    ASSERT_NE(planner, nullptr);
    EXPECT_EQ(planner->clickedWaypoint.lock(), wp);

    wp->hideMarker();
    EXPECT_EQ(wp->getMarker(), nullptr);
    h.step();
    EXPECT_TRUE(h.world().findObjectsOfType<KaltoMarker>().empty());
    wp->showMarker();
    EXPECT_NE(wp->getMarker(), nullptr) << "a new marker after hiding";

    // The marker holds its waypoint weakly: once the route drops it, a tap opens nothing.
    planner->clickedWaypoint.reset();
    KaltoMarker* orphan = wp->getMarker();
    wp.reset();
    tap(orphan);
    EXPECT_EQ(planner->clickedWaypoint.lock(), nullptr);
}

TEST(RouteWayPoint, NoLocationNoMarker) {
    vtest::SceneHarness h;
    VL_RouteWayPoint wp;
    wp.showMarker();
    EXPECT_EQ(wp.getMarker(), nullptr);
    wp.Destroy(); // nothing to remove
    EXPECT_TRUE(h.world().findObjectsOfType<KaltoMarker>().empty());
}

} // namespace
