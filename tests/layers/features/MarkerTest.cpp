// Icon and 3D markers: placement with the terrain lift, the vertical-line rule, showing and
// hiding, the per-step size and orientation, labels, and click entries.
#include "app/VL_ExecuteNextFrameService.h"
#include "engine/core/KaltoGeneralConfiguration.h"
#include "engine/core/KaltoVector3dHelper.h"
#include "engine/geo/KaltoCoordinatesConverter.h"
#include "layers/features/ConstantThicknessLineRenderer.h"
#include "layers/features/KaltoLine.h"
#include "layers/features/KaltoMapFeaturesService.h"
#include "layers/features/KaltoMarker.h"
#include "layers/features/LineSegment.h"
#include "platform/core/Layers.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RoundedRectangle.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiCameraProjection.h"
#include "tests/support/engine/GlobeScene.h"
#include "tests/support/engine/TileFixtures.h"
#include "tests/support/render/RenderScene.h"

#include <gtest/gtest.h>

namespace {

using plat::Vector3;

// Members are built in the order they are declared, so the harness must come first: the globe is
// constructed on it, and the service is fetched once both exist. The service pointer is borrowed
// and is not released here.
class MarkerTest : public ::testing::Test {
protected:
    vtest::SceneHarness h;
    vtest::GlobeScene globe{h};
    KaltoMapFeaturesService* service = KaltoMapFeaturesService::Instance();

    // The markers have no sprite and measure 1 by 1, since these tests look at placement, state
    // and events and not at pixels.
    KaltoMarker* icon(float lat = 45.f, float lng = 6.f, float alt = 1000.f, bool line = false,
                      KaltoMarkerDisplayMode mode = KaltoMarkerDisplayMode::FaceCamera) {
        return service->addMarker(nullptr, lat, lng, alt, 1.f, 1.f, mode, line);
    }
    Vector3 engine(float lat, float lng, float alt) const {
        return KaltoVector3dHelper::toFloatVector(globe.enginePosition(lat, lng, alt));
    }
    // Colour of a line's material.
    static plat::Color lineColor(const KaltoLine& l) { return l.lineRenderer->material->color(); }
};

TEST_F(MarkerTest, AMarkerUnderTheTerrainIsLiftedOntoItAndOneAboveStays) {
    // The margin is added to the terrain height, so a tile at 100 m gives a lowest allowed
    // altitude of 100 + 5 = 105 m.
    globe.config->markerAltitudeMarginForMinimalAltitudeCorrection = 5.f;
    // A flat 400 m tile 100 m above the ellipsoid at (0, 0), where outward is the engine's +y.
    const Vector3 corner = engine(0.f, 0.f, 100.f) - Vector3(200.f, 0.f, 200.f);
    // The tile is placed by its corner; moving that by 200 m on x and z, half of the 400 m side,
    // puts (0, 0) in the middle of the tile.
    vtest::engine::addTile("Fixture", vtest::engine::gridMesh(4, 400.f, vtest::engine::flat), corner);

    KaltoMarker* buried = icon(0.f, 0.f, 20.f);
    // The last argument asks for the terrain check. Altitude 20 is below 105, so both the stored
    // location and the object's position must move up; checking only one would miss a marker drawn
    // away from its record.
    buried->setCoords(0.f, 0.f, 20.f, true);
    EXPECT_NEAR(buried->getLocation()->altitude, 105.f, 1.f);
    EXPECT_NEAR(glm::length(buried->transform().position() - engine(0.f, 0.f, 105.f)), 0.f, 1.f);

    // Altitude 300 is already over the 105 m limit, so the same check must leave it exactly as
    // given, hence the comparison without a metre of tolerance.
    KaltoMarker* above = icon(0.f, 0.f, 300.f);
    above->setCoords(0.f, 0.f, 300.f, true);
    EXPECT_FLOAT_EQ(above->getLocation()->altitude, 300.f);

    // Without the flag nothing is lifted.
    KaltoMarker* plain = icon(0.f, 0.f, 20.f);
    EXPECT_FLOAT_EQ(plain->getLocation()->altitude, 20.f);
}

TEST_F(MarkerTest, TheVerticalLineFollowsTheRule) {
    KaltoMarker* m = icon(45.f, 6.f, 1500.f, true);
    KaltoLine* first = m->lineRenderer.get();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->sceneObject().layer(), 8);
    EXPECT_EQ(lineColor(*first), (plat::Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(first->lineRenderer->material->getFloat("_LineWidth"), 0.2f);
    // Its points: the marker's own record, then the ground end.
    ASSERT_EQ(first->getTrackPoints()->size(), 2u);
    // This compares pointers, not coordinates: the line holds the marker's own location record, so
    // a change to that record reaches the line's upper end without copying.
    EXPECT_EQ((*first->getTrackPoints())[0], m->getLocation());
    EXPECT_FLOAT_EQ((*first->getTrackPoints())[1]->altitude, -10000.f);

    // The colour alone recolours nothing.
    m->setVerticalLineColor(0, 1, 0, 1);
    // The colour is only stored by the setter and is read when a line is created, so the existing
    // line stays red and is not replaced.
    EXPECT_EQ(lineColor(*first), (plat::Color{1, 0, 0, 1}));
    EXPECT_EQ(m->lineRenderer.get(), first);

    // Off, then on: a fresh line in the colour stored then.
    plat::Handle<KaltoLine> old(first);
    // The handle taken just above outlives the line it watches, so it can still be asked after the
    // step whether the line is gone, which the raw pointer cannot tell.
    m->setVerticalLineDisplay(false);
    EXPECT_FALSE(m->lineRenderer);
    // The second argument sets the altitude of the line's lower end, which was -10000 when none
    // was given.
    m->setVerticalLineDisplay(true, 250.f);
    KaltoLine* second = m->lineRenderer.get();
    ASSERT_TRUE(second);
    // The addresses are compared before the next step. Once the first line's memory is released, a
    // new line could be given the same address and the comparison would mean nothing.
    EXPECT_NE(second, first);
    EXPECT_EQ(lineColor(*second), (plat::Color{0, 1, 0, 1}));
    EXPECT_FLOAT_EQ((*second->getTrackPoints())[1]->altitude, 250.f);
    h.step();
    EXPECT_FALSE(old); // the first line is gone

    // A line destroyed elsewhere reads as absent; the next display makes a new one.
    plat::destroy(&second->sceneObject());
    h.step();
    EXPECT_FALSE(m->lineRenderer);
    // Display was already on from the earlier call, so the marker has to look at whether its line
    // still exists; trusting a remembered "on" would leave it without one.
    m->setVerticalLineDisplay(true);
    EXPECT_TRUE(m->lineRenderer);
}

TEST_F(MarkerTest, HideAndShowTakeIconAndLineTogether) {
    KaltoMarker* m = icon(45.f, 6.f, 1500.f, true);
    KaltoLine* line = m->lineRenderer.get();
    EXPECT_TRUE(m->isShowing());
    m->hide();
    EXPECT_FALSE(m->isShowing());
    // The line sits on a scene object of its own, so hiding the marker has to reach it as well;
    // otherwise a bare line would stay on the map.
    EXPECT_FALSE(line->sceneObject().activeInHierarchy());
    m->show();
    EXPECT_TRUE(m->isShowing());
    EXPECT_TRUE(line->sceneObject().activeInHierarchy());
    EXPECT_TRUE(m->markerIcon->isActiveAndEnabled());
    // Deleting the marker takes its line.
    plat::Handle<KaltoLine> hl(line);
    plat::Handle<KaltoMarker> hm(m);
    // Both handles are taken before this call, because after the step the raw pointers m and line
    // no longer point at live objects. Removal is complete only once a frame has run.
    service->removeFeature(m);
    h.step();
    EXPECT_FALSE(hm);
    EXPECT_FALSE(hl);
}

TEST_F(MarkerTest, IconsKeepTheirScreenSizeAndThreeDMarkersTheirSizeInMetres) {
    globe.placeCamera(45.0, 6.0, 5000.0);
    KaltoMarker* m = icon(45.f, 6.f, 1000.f);
    m->setIconSize(2.f, 3.f);
    m->physicsStep();
    const float d = glm::length(globe.camera->transform().position() - m->transform().position());
    const Vector3 s = m->rectTransform->localScale();
    // The scale is the camera distance divided by 2000, times the icon size. At a distance of 4000
    // m the factor is 2, so a size of (2, 3) gives a scale of (4, 6). Growing with distance
    // cancels the shrinking by perspective; z stays 1 because the icon is flat.
    EXPECT_NEAR(s.x, d / 2000.f * 2.f, 1e-3f);
    EXPECT_NEAR(s.y, d / 2000.f * 3.f, 1e-3f);
    EXPECT_FLOAT_EQ(s.z, 1.f);

    // The fixed step runs it: move the camera and step.
    globe.placeCamera(45.0, 6.0, 9000.0);
    // No direct physicsStep call this time: frames of 0.05 s must be enough for the fixed step to
    // pick up the new camera distance by itself.
    h.step(2, 0.05f);
    const float d2 = glm::length(globe.camera->transform().position() - m->transform().position());
    EXPECT_NEAR(m->rectTransform->localScale().x, d2 / 2000.f * 2.f, 1e-2f);

    auto* model = plat::SceneObject::create("Model");
    model->addComponent<plat::MeshRenderer>(vtest::makeQuad(),
                                            std::make_shared<plat::Material>("Unlit/Color"));
    // The model becomes a child of the new marker and takes the scale itself, while the marker's
    // own scale stays 1. That split keeps the size in metres, since nothing above the model
    // multiplies it.
    KaltoMarker* m3 =
        service->add3DMarker(model, 45.f, 6.f, 1000.f, Vector3(10, 20, 30), plat::identityQuat());
    EXPECT_EQ(m3->sceneObject().name(), "Kalto3DMarker");
    // A 3D marker still has the icon component, only disabled, so markerIcon can be read on both
    // kinds of marker.
    EXPECT_FALSE(m3->markerIcon->enabled());
    EXPECT_EQ(model->parent(), &m3->sceneObject());
    EXPECT_EQ(model->transform().localScale(), Vector3(10, 20, 30));
    EXPECT_EQ(model->layer(), plat::layers::UI);
    h.step(2, 0.05f);
    // This is checked after fixed steps have run, to show that the distance scaling used for icons
    // is skipped for 3D markers and does not overwrite the 1.
    EXPECT_EQ(m3->rectTransform->localScale(), Vector3(1, 1, 1)); // no constant-size scaling

    // Tangent to the globe: its forward axis points at the globe centre.
    const Vector3 toCentre =
        glm::normalize(globe.config->getGlobePositionAsVector3() - m3->transform().position());
    // Both vectors have length 1, so a dot product over 0.9999 means they are less than about 0.8
    // degrees apart.
    EXPECT_GT(glm::dot(m3->transform().forward(), toCentre), 0.9999f);

    // The model's colour is a copy of its material.
    auto* renderer = model->getComponent<plat::MeshRenderer>();
    // The old material is kept so that it can be compared after recolouring. Other objects may use
    // the same material, so the marker must give its model a new one and not tint the shared one
    // in place.
    auto shared = renderer->sharedMaterial();
    m3->set3DMarkerColor(0.5f, 0.25f, 1, 1);
    EXPECT_NE(renderer->sharedMaterial(), shared);
    EXPECT_EQ(renderer->sharedMaterial()->color(), (plat::Color{0.5f, 0.25f, 1, 1}));
}

TEST_F(MarkerTest, TangentMarkersPointAlongTheHeadingAndOtherModesFaceTheCamera) {
    globe.placeCamera(45.0, 6.0, 5000.0);
    KaltoMarker* tangent = icon(45.f, 6.f, 1000.f, false, KaltoMarkerDisplayMode::EllipsoidTangent);
    // The heading shows in the transform only after a step, so each setHeading here is followed by
    // physicsStep before the axes are read.
    tangent->setHeading(0.f);
    tangent->physicsStep();
    const Vector3 up0 = tangent->transform().up();
    tangent->setHeading(90.f);
    tangent->physicsStep();
    const Vector3 up90 = tangent->transform().up();
    const Vector3 fwd = tangent->transform().forward();
    // A quarter turn about the axis to the globe centre.
    EXPECT_NEAR(glm::dot(up0, up90), 0.f, 1e-4f);
    // A dot product of 0 fits a turn of 90 as well as of 270 degrees. The sign of the cross
    // product against the forward axis settles the direction, so a heading applied the wrong way
    // round would give +1 here.
    EXPECT_NEAR(glm::dot(glm::cross(up0, up90), fwd), -1.f, 1e-3f);

    // The cast value 7 must behave like the two named modes: only the tangent mode is treated
    // apart, and the rest fall through to facing the camera.
    for (auto mode : {KaltoMarkerDisplayMode::FaceCamera, KaltoMarkerDisplayMode::Mesh,
                      static_cast<KaltoMarkerDisplayMode>(7)}) {
        KaltoMarker* m = icon(45.f, 6.f, 1000.f, false, mode);
        m->physicsStep();
        // Looked at the camera, then turned round: its forward axis points away from the camera.
        const Vector3 toCam =
            glm::normalize(globe.camera->transform().position() - m->transform().position());
        EXPECT_LT(glm::dot(m->transform().forward(), toCam), -0.9999f) << static_cast<int>(mode);
        // Pointing the right way still allows any roll. A positive dot product of the up axes
        // rules out an icon drawn upside down on the screen.
        EXPECT_GT(glm::dot(m->transform().up(), globe.camera->transform().up()), 0.f);
    }
}

TEST_F(MarkerTest, TwoLabelsShowFromTheNextFrameUnlessTheMarkerDied) {
    KaltoMarker* m = icon();
    auto label = [&](const std::string& t) {
        m->setText(t, nullptr, 10, plat::Color{1, 1, 1, 1}, Vector3(0, 50, 0), plat::Color{0, 0, 0, 0.5f},
                   20.f, 4.f, 0.f, 0.5f, 0.f, 1.f);
    };
    // Two labels are set before any frame runs. The second does not replace the first: both
    // backgrounds stay under the marker, while the text field keeps only the latest string.
    label("first label");
    label("a second");
    EXPECT_TRUE(m->hasText());
    EXPECT_EQ(m->text, "a second");
    // Background first, text under it; both off until the next frame.
    std::vector<plat::SceneObject*> backgrounds;
    for (std::size_t i = 0; i < m->sceneObject().childCount(); ++i)
        if (m->sceneObject().child(i)->name() == "MarkerBackground")
            backgrounds.push_back(m->sceneObject().child(i));
    ASSERT_EQ(backgrounds.size(), 2u);
    // Each new label is put in front of the other children, so child 0 belongs to the newest one.
    // The check of the text further down relies on this: the first background holds "a second".
    EXPECT_EQ(m->sceneObject().child(0), backgrounds[0]);
    for (plat::SceneObject* bg : backgrounds) {
        // The label's own flag is read here, because the marker above it is active and only the
        // background has been switched off to wait for the next frame.
        EXPECT_FALSE(bg->activeSelf());
        ASSERT_EQ(bg->childCount(), 1u);
        plat::SceneObject* t = bg->child(0);
        EXPECT_EQ(t->name(), "MarkerText");
        auto* text = t->getComponent<plat::ui::Text>();
        ASSERT_TRUE(text);
        EXPECT_TRUE(text->bold());
        EXPECT_TRUE(text->outlineOn());
        EXPECT_FLOAT_EQ(text->outlineWidth(), 0.15f);
        auto* rr = bg->getComponent<plat::ui::RoundedRectangle>();
        ASSERT_TRUE(rr);
        EXPECT_FLOAT_EQ(rr->cornerRadii()[0], 10.f);
        EXPECT_EQ(bg->layer(), plat::layers::NonBlockingUI);
    }
    EXPECT_EQ(backgrounds[0]->child(0)->getComponent<plat::ui::Text>()->text(), "a second");
    h.step();
    for (plat::SceneObject* bg : backgrounds) {
        EXPECT_TRUE(bg->activeSelf());
        EXPECT_TRUE(bg->child(0)->activeSelf());
    }

    // A marker deleted before the next frame: the delayed activation finds nothing and does nothing.
    KaltoMarker* doomed = icon();
    doomed->setText("gone", nullptr, 10, plat::Color{1, 1, 1, 1}, Vector3(0), plat::Color{0, 0, 0, 1}, 20.f,
                    4.f, 0.f, 0.5f, 0.f, 1.f);
    plat::Handle<KaltoMarker> hd(doomed);
    // The marker is deleted while its label activation is still pending. Running two frames gives
    // that delayed call its chance to run against a marker that no longer exists.
    doomed->Delete();
    h.step(2);
    EXPECT_FALSE(hd);
}

TEST_F(MarkerTest, ClickEntriesAccumulateAndFire) {
    KaltoMarker* m = icon();
    int a = 0, b = 0;
    // Despite its name, this adds an entry and keeps the earlier ones: two calls give two
    // triggers, and one click runs both. The callbacks hold the counters by reference, so the
    // counters must outlive the clicks.
    m->setOnClickEvent([&](plat::PointerEventData&) { ++a; });
    m->setOnClickEvent([&](plat::PointerEventData&) { ++b; });
    ASSERT_EQ(m->markerEvents->triggers.size(), 2u);
    EXPECT_EQ(static_cast<int>(m->markerEvents->triggers[0]->eventID), 4);

    // A click through the UI ray cast at the marker's place on the screen.
    globe.placeCamera(45.0, 6.0, 3000.0);
    auto& es = plat::EventSystem::current(h.world());
    // The ray cast needs the main camera's projection to find a marker in the world from a screen
    // point. The steps that follow then turn and scale the marker for the new camera position,
    // before its screen place is worked out.
    es.setWorldCamera(plat::mainCameraProjection(h.world()));
    h.step(2, 0.05f);
    auto screen = globe.camera->worldToScreenPoint(m->transform().position());
    // A point behind the camera also yields x and y values, so a positive depth is required before
    // the position can be used for a click.
    ASSERT_GT(screen.z, 0.f);
    const plat::Vector2 at(screen.x, screen.y);
    // Pressing and releasing the same pointer at the same point makes a click; the release returns
    // the object that received it.
    es.pointerDown(0, at);
    plat::SceneObject* clicked = es.pointerUp(0, at);
    EXPECT_EQ(clicked, &m->sceneObject());
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);

    // The entry's eventID is left at its default, and the PointerClick fired below still reaches
    // it.
    auto extra = std::make_shared<plat::ui::EventTriggerEntry>();
    int c = 0;
    extra->callback.addListener([&](plat::PointerEventData&) { ++c; });
    m->addListener(extra);
    plat::PointerEventData e;
    m->markerEvents->fire(plat::ui::EventTriggerType::PointerClick, e);
    EXPECT_EQ(c, 1);
    m->removeListener(extra);
    m->removeAllListener();
    m->markerEvents->fire(plat::ui::EventTriggerType::PointerClick, e);
    // The count is 1 from the ray-cast click and 2 from the first direct fire. It stays at 2 after
    // removeAllListener, which shows that the last fire reached nobody.
    EXPECT_EQ(a, 2);
    EXPECT_EQ(c, 1);
    EXPECT_TRUE(m->markerEvents->triggers.empty());
}

TEST_F(MarkerTest, MarkersAreOnTheirLayersWithTheirMaterials) {
    KaltoMarker* m = icon();
    EXPECT_EQ(m->sceneObject().name(), "KaltoMarker");
    EXPECT_EQ(m->sceneObject().layer(), plat::layers::NonBlockingUI);
    EXPECT_EQ(m->sceneObject().parent(), &service->markerCanvas()->sceneObject());
    EXPECT_EQ(m->markerIcon->material()->shader()->name(), "Kalto/KaltoMarker");
    // The name alone does not prove that a usable shader was loaded, so the error shader is ruled
    // out separately, here and again for the masked one.
    EXPECT_FALSE(m->markerIcon->material()->shader()->isErrorShader());
    auto mask = std::make_shared<plat::Texture>(4, 4);
    m->setMask(mask);
    // Setting a mask changes the icon's shader and does not just add a texture; the mask has to be
    // on the material that is in use after that change.
    EXPECT_EQ(m->markerIcon->material()->shader()->name(), "Kalto/KaltoMarkerMasked");
    EXPECT_FALSE(m->markerIcon->material()->shader()->isErrorShader());
    EXPECT_EQ(m->markerIcon->material()->getTexture("_MaskTex"), mask);
    m->setPivot(0.5f, 0.f);
    EXPECT_EQ(m->rectTransform->pivot(), plat::Vector2(0.5f, 0.f));
    m->setLayer("UI");
    EXPECT_EQ(m->sceneObject().layer(), plat::layers::UI);
    // A marker is a single point, so both corners are its own location record, compared by
    // pointer, and the box has no width or height. Its lowest altitude is the marker's own 1000 m.
    auto b = m->getBounds();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->northWest, m->getLocation());
    EXPECT_EQ(b->southEast, m->getLocation());
    EXPECT_FLOAT_EQ(b->minAlt, 1000.f);
}

} // namespace
