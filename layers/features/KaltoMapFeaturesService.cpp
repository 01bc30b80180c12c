/*
 * Assembles the map features: each add method creates an object, adds the helper components, then
 * the feature itself, and configures it before returning it. That order matters, because a feature
 * looks for its helpers when it is created. Icon and model markers share one canvas, while text
 * labels and lines are objects of their own. Removal goes through the feature's own Delete, so
 * each kind undoes what it set up.
 */
#include "layers/features/KaltoMapFeaturesService.h"

#include "engine/tiles/KaltoTilePosition.h"
#include "layers/features/ConstantThicknessLineRenderer.h"
#include "layers/features/FastTextMarker.h"
#include "layers/features/KaltoLine.h"
#include "layers/features/KaltoTrackFile2KaltoTrackPoints.h"
#include "platform/core/Layers.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

// A marker's object with the components its marker finds at creation, under the canvas.
KaltoMarker* newMarkerObject(const char* name, plat::Canvas* canvas) {
    // Without a canvas the object is created with no parent.
    plat::RectTransform* rt = plat::createUiObject(name, canvas ? &canvas->sceneObject() : nullptr);
    plat::SceneObject& obj = rt->sceneObject();
    obj.addComponent<plat::ui::Image>();
    obj.addComponent<plat::ui::EventTrigger>();
    obj.addComponent<KaltoTilePosition>();
    // Added last, so that the image, event trigger and tile position are already on the object
    // when the marker is created.
    return obj.addComponent<KaltoMarker>();
}

} // namespace

plat::Canvas* KaltoMapFeaturesService::markerCanvas() {
    // The canvas is made on first use and shared from then on; a new one is made whenever the
    // stored reference gives null.
    if (plat::Canvas* c = canvas.get()) return c;
    plat::SceneObject* obj = plat::SceneObject::create("KaltoMarkersCanvas");
    obj->setLayer(plat::layers::NonBlockingUI);
    auto* c = obj->addComponent<plat::Canvas>();
    c->setRenderMode(plat::RenderMode::WorldSpace);
    canvas = c;
    return c;
}

KaltoMarker* KaltoMapFeaturesService::addMarker(std::shared_ptr<plat::Sprite> icon, float lat, float lng,
                                                float altitude, float sizeX, float sizeY,
                                                KaltoMarkerDisplayMode displayMode,
                                                bool displayVerticalLine) {
    KaltoMarker* m = newMarkerObject("KaltoMarker", markerCanvas());
    m->setIcon(std::move(icon));
    m->setCoords(lat, lng, altitude, false);
    m->scaleX = sizeX;
    m->scaleY = sizeY;
    m->displayMode = displayMode;
    m->displayVerticalLine = displayVerticalLine;
    m->setVerticalLineDisplay(displayVerticalLine);
    return m;
}

KaltoMarker* KaltoMapFeaturesService::add3DMarker(plat::SceneObject* model, float lat, float lng,
                                                  float altitude, const plat::Vector3& scale,
                                                  const plat::Quaternion& rotation) {
    KaltoMarker* m = newMarkerObject("Kalto3DMarker", markerCanvas());
    m->setCoords(lat, lng, altitude, false);
    // The model's size goes through set3DMarker below, so the marker's own scale stays at a
    // neutral 1.
    m->scaleX = m->scaleY = 1;
    m->displayMode = KaltoMarkerDisplayMode::EllipsoidTangent;
    m->displayVerticalLine = false;
    m->keepSize = false;
    m->set3DMarker(model, scale, rotation);
    return m;
}

FastTextMarker* KaltoMapFeaturesService::addMarker(float lat, float lng, float altitude, float fontSize,
                                                   const std::string& text) {
    plat::SceneObject* obj = plat::SceneObject::create("FastTextMarker");
    obj->addComponent<KaltoTilePosition>();
    // The calls below rely on awake having run by the time this returns: setText does nothing
    // until the child text exists.
    auto* t = obj->addComponent<FastTextMarker>();
    t->setCoords(lat, lng, altitude);
    // Must come before setText, which derives the rectangle's height from the font size. In the
    // other order the rectangle would be sized for the default of 36, that is 4.5 per line,
    // whatever size was asked for.
    t->setTextFontSize(fontSize);
    t->setText(text, FastTextMarker::kDefaultMaxCharacterWidth);
    return t;
}

KaltoLine* KaltoMapFeaturesService::addLine(float r, float g, float b, float a, float width, bool seeTrough) {
    plat::SceneObject* obj = plat::SceneObject::create("KaltoLine");
    // Added before KaltoLine so that its awake finds this renderer, whose own awake makes the
    // material that the colour and width are written to.
    obj->addComponent<ConstantThicknessLineRenderer>();
    obj->addComponent<KaltoTilePosition>();
    auto* line = obj->addComponent<KaltoLine>();
    line->setColor(r, g, b, a);
    line->setWidth(width);
    // No segment exists yet; the renderer remembers the layer and gives it to each one it adds.
    // The name is looked up as text, so its spelling must match the layer's.
    if (seeTrough) line->setLayer(plat::layerFromName("DepthSeeTroughTerrainLayer"));
    return line;
}

std::shared_ptr<VL_LocationList> KaltoMapFeaturesService::getPointsFromGpx(const std::string& path) {
    return std::make_shared<VL_LocationList>(KaltoTrackFile2KaltoTrackPoints::gpx2TrackPoints(path));
}

KaltoLine* KaltoMapFeaturesService::displayGPX(const std::string& path) {
    KaltoLine* line =
        addLine(kGpxLineColor.r, kGpxLineColor.g, kGpxLineColor.b, kGpxLineColor.a, kGpxLineWidth, true);
    // The line keeps this list, so its bounds and track points come from the file. A file that
    // yields no points still returns a line, an empty one without bounds.
    line->setPoints(getPointsFromGpx(path));
    return line;
}

void KaltoMapFeaturesService::removeFeature(KaltoFeature* feature) {
    // Null is accepted and ignored. Otherwise the feature is gone by the end of the frame, so the
    // caller must not keep the plain pointer.
    if (feature) feature->Delete();
}
