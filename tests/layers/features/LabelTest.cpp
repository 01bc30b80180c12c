// Text labels: the wrapping rule, the rectangle of a text marker, the declutter pass, hiding with
// distance, and GPX files read as lists of locations for lines.
#include "layers/features/ConstantThicknessLineRenderer.h"
#include "layers/features/FastTextMarker.h"
#include "layers/features/GenerateRandomLine.h"
#include "layers/features/KaltoLine.h"
#include "layers/features/KaltoMapFeaturesService.h"
#include "layers/features/KaltoPOI.h"
#include "layers/features/KaltoTrackFile2KaltoTrackPoints.h"
#include "layers/features/LineSegment.h"
#include "layers/features/TextWrap.h"
#include "layers/features/VL_FastTextMarkerNoOverlapService.h"
#include "layers/features/VL_HideWithDistanceFromCamera.h"
#include "platform/core/Layers.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/engine/GlobeScene.h"
#include "tests/support/render/RenderScene.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using plat::Vector3;

// Each row pins one wrapped result, and the line feeds must match exactly, including one that
// opens the text.
TEST(TextWrap, FollowsTheRuleOfTheLabels) {
    struct Case {
        const char* text;
        int width;
        const char* wrapped;
    };
    // "a b" exactly fills a width of 3 and stays whole, yet "hello" as the first word moves down
    // at width 5, where it is just as long as the width. In the last row "Aiguille du" takes 11 of
    // the 12 characters, so the break comes before "Midi".
    const Case cases[] = {
        {"hello world", 20, "hello world"},
        {"a b c", 3, "a b\nc"},
        // A first word longer than the width (or as long) closes the empty line before it.
        {"averyveryverylongword and more", 10, "\naveryveryverylongword\nand more"},
        {"hello world", 5, "\nhello\nworld"},
        {"line one\nline two", 20, "line one\nline two"},
        {"peak\n\nname", 20, "peak\nname"}, // empty lines are not kept
        {"", 10, ""},
        {"Aiguille du Midi 3842 m", 12, "Aiguille du\nMidi 3842 m"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(features::wrapText(c.text, c.width), c.wrapped) << '"' << c.text << "\" at " << c.width;
}

// Members are initialised in the order written: the harness exists before the globe that takes it,
// and the service singleton is looked up last. Destruction runs in reverse, so the harness
// outlives the globe.
class LabelTest : public ::testing::Test {
protected:
    vtest::SceneHarness h;
    vtest::GlobeScene globe{h};
    KaltoMapFeaturesService* service = KaltoMapFeaturesService::Instance();
};

// The expected height is 5 per wrapped line, and the width is twice the wrap width plus 1. "a b c"
// at width 3 wraps to two lines and gives 7 by 10; three lines at width 20 give 41 by 15, although
// the words themselves are short.
TEST_F(LabelTest, TextMarkersGrowOneLineOfHeightPerLineFeed) {
    FastTextMarker* one = service->addMarker(45.f, 6.f, 2000.f, 40.f, "Mont Blanc du Tacul");
    ASSERT_TRUE(one->textGoTransform);
    EXPECT_EQ(one->sceneObject().name(), "FastTextMarker");
    EXPECT_EQ(one->textGoTransform->sceneObject().name(), "textGO - Mont Blanc du Tacul");
    EXPECT_EQ(one->textGoTransform->rect().size(), plat::Vector2(41.f, 5.f));
    one->setText("a b c", 3);
    EXPECT_EQ(one->textGoTransform->rect().size(), plat::Vector2(7.f, 10.f));
    one->setText("one\ntwo\nthree", 20);
    EXPECT_EQ(one->textGoTransform->rect().size(), plat::Vector2(41.f, 15.f));
    EXPECT_FALSE(one->getBounds());

    // The test adds nothing to this service itself, so the one rectangle comes from creating the
    // marker. Delete has to take it out at once, because no frame runs before the list is checked.
    auto* noOverlap = VL_FastTextMarkerNoOverlapService::Instance();
    ASSERT_EQ(noOverlap->rects.size(), 1u);
    one->Delete();
    EXPECT_TRUE(noOverlap->rects.empty());
}

TEST_F(LabelTest, TextMarkersTurnToTheCameraAndScaleWithDistance) {
    globe.placeCamera(45.0, 6.0, 6000.0);
    FastTextMarker* m = service->addMarker(45.f, 6.f, 1000.f, 40.f, "Peak");
    h.step();
    const float d = glm::length(globe.camera->transform().position() - m->transform().position());
    // Scale proportional to distance keeps the label at about the same size on screen: 3000 units
    // away gives 10, 6000 gives 20.
    EXPECT_NEAR(m->transform().localScale().x, d / 300.f, 1e-3f);
    const Vector3 toCam = glm::normalize(globe.camera->transform().position() - m->transform().position());
    // The marker's forward axis points away from the camera, so the dot product nears -1. The
    // bound leaves less than one degree of error.
    EXPECT_LT(glm::dot(m->transform().forward(), toCam), -0.9999f);
}

// Labels as the declutter service sees them: world-space rectangles in front of a camera at the
// origin that looks along +z.
class DeclutterTest : public ::testing::Test {
protected:
    vtest::SceneHarness h;
    plat::Camera* cam = nullptr;
    VL_FastTextMarkerNoOverlapService* service = nullptr;

    void SetUp() override {
        // The screen size is fixed here because the declutter results depend on where the boxes
        // land in pixels; x = 0 projects to column 200.
        h.world().screen().width = 400;
        h.world().screen().height = 300;
        cam = vtest::addCamera("Cam", {0, 0, 0});
        cam->setNearClipPlane(0.1f);
        cam->setFarClipPlane(10000.f);
        service = plat::SceneObject::create("Declutter")->addComponent<VL_FastTextMarkerNoOverlapService>();
    }
    // Builds a label centred on pos and registers it by hand. The RectTransform is there because
    // the Canvas was added first, so that order must stay. Labels enter the service in the order
    // of the calls, which the farthest-first test relies on.
    plat::RectTransform* label(const char* name, Vector3 pos, plat::Vector2 size = {20, 10}) {
        auto* obj = plat::SceneObject::create(name);
        obj->addComponent<plat::Canvas>()->setRenderMode(plat::RenderMode::WorldSpace);
        auto* rt = obj->getComponent<plat::RectTransform>();
        rt->setSize(size);
        obj->transform().setPosition(pos);
        service->addMarker(rt);
        return rt;
    }
    // Reads the object's own active flag, which is what a pass changes; it does not tell whether
    // the label lies on the screen.
    static bool shown(plat::RectTransform* rt) { return rt->sceneObject().activeSelf(); }
};

TEST_F(DeclutterTest, TheNearerOfTwoOverlappingLabelsStaysAndEqualDepthsKeepBoth) {
    auto* near = label("near", {0, 0, 100});
    // At twice the depth this label projects at half size. Measured at depth 100 it covers x from
    // -4 to 6 and y from -2 to 3, wholly inside the near label's -10 to 10 and -5 to 5.
    auto* far = label("far", {2, 1, 200});
    service->CheckAndHandleOverlaps(cam);
    EXPECT_TRUE(shown(near));
    EXPECT_FALSE(shown(far));

    // The twin covers x from -7 to 13 at the same depth as the near label, so they overlap, but
    // neither is nearer and neither may hide the other.
    auto* twin = label("twin", {3, 0, 100});
    service->CheckAndHandleOverlaps(cam);
    EXPECT_TRUE(shown(near));
    EXPECT_TRUE(shown(twin));
    EXPECT_FALSE(shown(far));

    // Every pass starts by showing all: a label hidden by hand comes back.
    near->sceneObject().setActive(false);
    service->CheckAndHandleOverlaps(cam);
    EXPECT_TRUE(shown(near));
}

// Registration order is the reverse of depth order here, so a pass that favoured the label
// registered first would keep C and fail.
TEST_F(DeclutterTest, ThreeLabelsRegisteredFarthestFirst) {
    auto* c = label("C", {0, 0, 300});
    auto* b = label("B", {1, 0, 200});
    auto* a = label("A", {2, 0, 100});
    service->CheckAndHandleOverlaps(cam);
    EXPECT_FALSE(shown(c));
    EXPECT_FALSE(shown(b));
    EXPECT_TRUE(shown(a));
    // The same through the frame: the service runs after the updates.
    h.step();
    EXPECT_FALSE(shown(c));
    EXPECT_FALSE(shown(b));
    EXPECT_TRUE(shown(a));
}

TEST_F(DeclutterTest, ALabelBehindTheCameraIsHiddenAndHidesNoOther) {
    // A depth of -100 is smaller than 100, so a bare comparison of depths would take this label
    // for the nearer one and hide the front label with it.
    auto* behind = label("behind", {0, 0, -100});
    auto* front = label("front", {0, 0, 100});
    service->CheckAndHandleOverlaps(cam);
    EXPECT_FALSE(shown(behind));
    EXPECT_TRUE(shown(front));
}

TEST_F(DeclutterTest, OnlyTheLeftEdgeIsTestedAgainstTheScreen) {
    // At z = 100 with a 60 degree view, x = 0 is the screen centre (200 px) and one unit is about
    // 1.73 px. A box from x = -120 to -80 starts left of the screen; one mostly on screen that
    // starts just off it is hidden as well; boxes above or below the screen are not.
    auto* offLeft = label("offLeft", {-100, 0, 100}, {40, 10});
    auto* mostlyOn = label("mostlyOn", {-100, 0, 100}, {240, 10});
    // These two span x from -10 to 10, so their left edge is within the screen's columns; being
    // off the screen vertically does not count.
    auto* above = label("above", {0, 200, 100});
    auto* below = label("below", {0, -200, 100});
    // This box runs from x = 120 to 140. Its left edge is already past the right border, so the
    // same edge test hides it on that side.
    auto* offRight = label("offRight", {130, 0, 100});
    service->CheckAndHandleOverlaps(cam);
    EXPECT_FALSE(shown(offLeft));
    EXPECT_FALSE(shown(mostlyOn));
    EXPECT_TRUE(shown(above));
    EXPECT_TRUE(shown(below));
    EXPECT_FALSE(shown(offRight));
}

TEST_F(DeclutterTest, DestroyedLabelsAreForgotten) {
    auto* a = label("A", {0, 0, 100});
    // The label is destroyed without telling the service, so the entry has to go without a removal
    // call.
    plat::destroy(&a->sceneObject());
    h.step();
    service->CheckAndHandleOverlaps(cam);
    EXPECT_TRUE(service->rects.empty());
}

TEST(HideWithDistance, TheTargetIsHiddenFromExactlyTheDistance) {
    vtest::SceneHarness h;
    vtest::addCamera("Cam", {0, 0, 0});
    auto* target = plat::SceneObject::create("Target");
    // The component sits on an object of its own, so switching the target off does not switch off
    // the code that must show it again.
    auto* hider = plat::SceneObject::create("Hider")->addComponent<VL_HideWithDistanceFromCamera>();
    hider->targetTransform = target;
    // The test never sets a distance, so 5000 is the component's default, and the limit itself
    // counts as hidden. The rows share one target and run in order: the last shows that a hidden
    // target returns when it comes near.
    const struct {
        float z;
        bool shown;
    } cases[] = {{4999.f, true}, {5000.f, false}, {5001.f, false}, {10.f, true}};
    for (const auto& c : cases) {
        target->transform().setPosition({0, 0, c.z});
        h.step();
        EXPECT_EQ(target->activeSelf(), c.shown) << c.z;
    }
}

TEST(KaltoPOI, FacesTheMainCameraAndScalesWithDistance) {
    vtest::SceneHarness h;
    vtest::addCamera("Cam", {0, 0, 0})->sceneObject().setTag("MainCamera");
    auto* obj = plat::SceneObject::create("Poi");
    obj->transform().setPosition({0, 0, 400});
    auto* poi = obj->addComponent<KaltoPOI>();
    poi->size = 3;
    h.step();
    // Distance over 100 times size: 400 / 100 * 3 gives a scale of 12.
    EXPECT_NEAR(obj->transform().localScale().x, 400.f / 100.f * 3.f, 1e-3f);
    EXPECT_NEAR(glm::dot(obj->transform().forward(), Vector3(0, 0, 1)), 1.f, 1e-5f); // turned round
    // With facing switched off, the next frame must leave a rotation set from outside as it is.
    poi->faceCamera = false;
    obj->transform().setRotation(plat::angleAxis(30.f, plat::vec::up));
    h.step();
    EXPECT_NEAR(
        glm::dot(obj->transform().forward(), plat::angleAxis(30.f, plat::vec::up) * plat::vec::forward), 1.f,
        1e-5f);
}

TEST(GenerateRandomLine, AppendsAtStartAndAnswersItsKeys) {
    vtest::SceneHarness h;
    auto* obj = plat::SceneObject::create("Demo");
    auto* line = obj->addComponent<ConstantThicknessLineRenderer>();
    auto* demo = obj->addComponent<GenerateRandomLine>();
    // The limits go in before the first step, because that step already appends the first ten
    // points.
    demo->limits = {10, 20, 30};
    h.step();
    EXPECT_EQ(line->pointCount(), 10u);
    for (const Vector3& p : line->segments[0]->points) {
        EXPECT_GE(p.x, 0.f);
        EXPECT_LE(p.y, 20.f);
        EXPECT_LE(p.z, 30.f);
    }
    // The key is held for one frame and released for another, so the next press starts from a key
    // that is up. A adds ten points, R removes the first or last one, and D destroys the object.
    auto press = [&](plat::Key k) {
        h.world().input().setKey(k, true);
        h.step();
        h.world().input().setKey(k, false);
        h.step();
    };
    press(plat::Key::A);
    EXPECT_EQ(line->pointCount(), 20u);
    press(plat::Key::R);
    EXPECT_EQ(line->pointCount(), 19u);
    // The handle is taken while the object lives, since obj and line must not be used after D; the
    // handle can still be asked whether the object exists.
    plat::Handle<plat::SceneObject> handle(obj);
    press(plat::Key::D);
    EXPECT_FALSE(handle);
}

std::string gpxFixture(const char* name) {
    return std::string(VALLORA_TEST_DATA_DIR) + "/gpx/" + name;
}

TEST_F(LabelTest, GpxFilesBecomeLocationsInFileOrder) {
    const plat::DateTime readAt = plat::DateTime::now(); // the harness's clock does not move here
    const VL_LocationList points =
        KaltoTrackFile2KaltoTrackPoints::gpx2TrackPoints(gpxFixture("two-tracks.gpx"));
    // The size is asserted before the loop because lats holds six values; a longer list would read
    // past its end.
    ASSERT_EQ(points.size(), 6u);
    const float lats[] = {45.1f, 45.2f, 45.3f, 45.4f, 45.5f, -45.6f};
    for (std::size_t i = 0; i < points.size(); ++i)
        EXPECT_FLOAT_EQ(points[i]->lat, lats[i]) << i;
    EXPECT_FLOAT_EQ(points[0]->lng, 6.1f);
    EXPECT_FLOAT_EQ(points[0]->altitude, 1001.5f);
    EXPECT_FLOAT_EQ(points[2]->altitude, 0.f); // no elevation
    EXPECT_EQ(points[0]->dateTime.toUniversalTime(), *plat::DateTime::make(2023, 5, 1, 10, 20, 30));
    EXPECT_EQ(points[1]->dateTime, readAt); // no time: the time of reading
    EXPECT_EQ(points[1]->dateTime.kind(), readAt.kind());
    EXPECT_FLOAT_EQ(points[1]->bearing, 0.f);
    EXPECT_FALSE(points[1]->trackReferenceGUID);
}

TEST_F(LabelTest, UnreadableGpxFilesGiveEmptyListsAndALogLine) {
    for (const char* name : {"waypoints-only.gpx", "not-gpx.xml", "truncated.gpx", "missing.gpx"}) {
        // A new capture for each name means every file has to write its own log line; an earlier
        // message cannot satisfy a later check.
        vtest::LogCapture log;
        EXPECT_TRUE(KaltoTrackFile2KaltoTrackPoints::gpx2TrackPoints(gpxFixture(name)).empty()) << name;
        EXPECT_TRUE(log.contains("GPX file")) << name;
    }
}

TEST_F(LabelTest, DisplayGpxDrawsAYellowSeeThroughLine) {
    KaltoLine* line = service->displayGPX(gpxFixture("two-tracks.gpx"));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->getTrackPoints()->size(), 6u);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. The green and blue values are 235 / 255 and 4 / 255.
    EXPECT_EQ(line->getColor(), (plat::Color{1.f, 0.92156863f, 0.015686275f, 1.f}));
    EXPECT_FLOAT_EQ(line->lineRenderer->material->getFloat("_LineWidth"), 0.38f);
    ASSERT_EQ(line->lineRenderer->segments.size(), 1u);
    EXPECT_EQ(line->lineRenderer->segments[0]->sceneObject().layer(), plat::layers::DepthSeeTroughTerrain);
    // One line through all segments: the end of one segment joins the start of the next.
    EXPECT_EQ(line->lineRenderer->pointCount(), 6u);
}

} // namespace
