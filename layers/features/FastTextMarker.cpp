/*
 * Builds a label from two objects: the marker, which is placed, turned and scaled, and its child,
 * which carries the canvas and text. awake creates the child and registers its rectangle, so the
 * setters have something to act on only after it has run. setCoords feeds the tile position,
 * setText fills and sizes the rectangle, and faceCamera runs on each update. show and hide switch
 * only the child, so a hidden label's marker can keep following the camera.
 */
#include "layers/features/FastTextMarker.h"

#include "engine/geo/KaltoCoordinatesConverter.h"
#include "engine/tiles/KaltoTilePosition.h"
#include "layers/features/FeatureCamera.h"
#include "layers/features/TextWrap.h"
#include "layers/features/VL_FastTextMarkerNoOverlapService.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>

void FastTextMarker::awake() {
    // Looked up once here. With no main camera at this moment the handle stays empty, and
    // faceCamera leaves the label as it is.
    if (plat::Camera* cam = features::mainCamera()) camTransform = &cam->sceneObject();
    position = getComponent<KaltoTilePosition>();
    if (!position) position = addComponent<KaltoTilePosition>();
    plat::SceneObject* child = plat::SceneObject::create("MarkerText", &sceneObject());
    child->setLayer(sceneObject().layer());
    child->transform().setLocalPosition({0, 0, 0});
    child->transform().setLocalScale({1, 1, 1});
    // Each label is a small world-space canvas of its own, not part of the markers' canvas.
    auto* canvas = child->addComponent<plat::Canvas>();
    canvas->setRenderMode(plat::RenderMode::WorldSpace);
    textGoTransform = child->getComponent<plat::RectTransform>();
    textMesh = child->addComponent<plat::ui::Text>();
    textMesh->setRaycastTarget(false);
    textMesh->setWrap(false);
    textMesh->setFontSize(fontSize_ * kUnitsPerFontSize);
    // The service may be absent, so registered_ records whether there is anything to undo in
    // Delete.
    if (VL_FastTextMarkerNoOverlapService* service = VL_FastTextMarkerNoOverlapService::Instance()) {
        service->addMarker(textGoTransform);
        registered_ = true;
    }
}

void FastTextMarker::setCoords(float lat, float lng, float altitude) {
    // The location object is changed in place, so whoever shares the pointer sees the new
    // coordinates.
    location->lat = lat;
    location->lng = lng;
    location->altitude = altitude;
    const Vector3d c = KaltoCoordinatesConverter::KaltoLocation2CartesianCoords(*location);
    if (position) position->setPosition(c.x, c.y, c.z);
}

void FastTextMarker::setText(const std::string& text, int maxCharacterWidth) {
    if (!textMesh || !textGoTransform) return;
    textGoTransform->sceneObject().setName("textGO - " + text);
    const std::string wrapped = features::wrapText(text, maxCharacterWidth);
    textMesh->setText(wrapped);
    const auto lineFeeds = std::count(wrapped.begin(), wrapped.end(), '\n');
    // The width follows the allowed characters, not the longest line: 20 characters give 20 * 2 +
    // 1 = 41. The height follows the wrapped lines: font size 36 with one line feed gives 36 *
    // 0.125 * 2 = 9.
    textGoTransform->setSize({static_cast<float>(maxCharacterWidth) * 2.f + 1.f,
                              fontSize_ * 0.125f * static_cast<float>(lineFeeds + 1)});
    textMesh->setAlignment(plat::ui::TextAnchor::MiddleCenter);
    textMesh->setBold(true);
}

void FastTextMarker::setTextColor(float r, float g, float b, float a) {
    if (textMesh) textMesh->setColor(plat::Color{r, g, b, a});
}

void FastTextMarker::setFont(const std::string& fontName) {
    // The flag is shared by all markers, so only the first call logs, whatever font names later
    // calls pass.
    static bool logged = false;
    if (!logged) {
        plat::logWarningF("FastTextMarker: font \"{}\" not available, the UI font is used", fontName);
        logged = true;
    }
}

void FastTextMarker::setTextFontSize(float size) {
    // The rectangle keeps the height that setText worked out, so set the font size before the
    // text.
    fontSize_ = size;
    if (textMesh) textMesh->setFontSize(size * kUnitsPerFontSize);
}

void FastTextMarker::setOutline(float r, float g, float b, float a, float width) {
    if (textMesh) textMesh->setOutline(true, width, plat::Color{r, g, b, a});
}

void FastTextMarker::show() {
    if (textGoTransform) textGoTransform->sceneObject().setActive(true);
}

void FastTextMarker::hide() {
    if (textGoTransform) textGoTransform->sceneObject().setActive(false);
}

void FastTextMarker::Delete() {
    // The rectangle is taken off the service while it still exists. Clearing registered_
    // afterwards keeps a second call from removing it again.
    if (registered_)
        if (VL_FastTextMarkerNoOverlapService* service = VL_FastTextMarkerNoOverlapService::Instance())
            service->removeMarker(textGoTransform);
    registered_ = false;
    sceneObject().setActive(false);
    world().destroy(&sceneObject());
}

void FastTextMarker::onDestroy() {
    // Gone with its scene: the service holds the rectangle weakly and forgets it by itself.
    registered_ = false;
}

void FastTextMarker::faceCamera() {
    plat::SceneObject* cam = camTransform.get();
    if (!cam) return;
    plat::Transform& t = transform();
    const plat::Vector3 camPos = cam->transform().position();
    plat::Transform* globeCam = features::globeCameraTransform();
    // Using the globe camera's up keeps the text level on screen when that camera is tilted or
    // rolled; the world's up is only the fallback.
    t.lookAt(camPos, globeCam ? globeCam->up() : plat::vec::up);
    // lookAt points the forward axis at the camera, and the half turn about the label's own up
    // axis then points it away.
    t.rotate(plat::vec::up, 180.f, plat::Space::Self);
    // A distance of 600 gives scale 2 and a distance of 150 gives 0.5. The child inherits the
    // scale from this object.
    const float d = glm::length(camPos - t.position());
    t.setLocalScale(plat::Vector3(d / kScaleDistance));
}
