/*
 * Keeps a marker's geographic record, its object on the globe and its optional vertical line in
 * agreement, and sizes and turns the object every physics step. Coordinates enter through
 * setCoords, which fills the record, moves the object through the tile position and ends in the
 * rule that creates, updates or deletes the line. awake has to run first, because it finds or adds
 * the components the setters work on. The line is a separate object held by handle, so show, hide
 * and Delete each deal with it beside the marker's own object.
 */
#include "layers/features/KaltoMarker.h"

#include "app/VL_ExecuteNextFrameService.h"
#include "engine/core/KaltoGeneralConfiguration.h"
#include "engine/geo/KaltoCoordinatesConverter.h"
#include "engine/tiles/KaltoTerrainRayCast.h"
#include "engine/tiles/KaltoTilePosition.h"
#include "layers/features/FeatureCamera.h"
#include "layers/features/KaltoLine.h"
#include "layers/features/KaltoMapFeaturesService.h"
#include "layers/features/TextWrap.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RoundedRectangle.h"
#include "platform/ui/Text.h"

namespace {

// Reach of the upward terrain ray in world units; a marker buried deeper than this gets no
// altitude correction.
constexpr float kTerrainRayLength = 20000.f;
constexpr float kLabelOutlineWidth = 0.15f;

// Reaches only the children present at the time of the call, so code that attaches a child has to
// set the layer again afterwards.
void setLayerRecursively(plat::SceneObject& obj, int layer) {
    obj.setLayer(layer);
    for (std::size_t i = 0; i < obj.childCount(); ++i)
        setLayerRecursively(*obj.child(i), layer);
}

} // namespace

// Reuses components already on the object and adds the missing ones, except the rectangle
// transform, which is only looked up and may stay null. With no main camera at this moment
// camTransform stays empty, and physicsStep then neither rescales the icon nor turns it to the
// camera.
void KaltoMarker::awake() {
    if (plat::Camera* cam = features::mainCamera()) camTransform = &cam->sceneObject();
    markerEvents = getComponent<plat::ui::EventTrigger>();
    if (!markerEvents) markerEvents = addComponent<plat::ui::EventTrigger>();
    markerIcon = getComponent<plat::ui::Image>();
    if (!markerIcon) markerIcon = addComponent<plat::ui::Image>();
    rectTransform = getComponent<plat::RectTransform>();
    position = getComponent<KaltoTilePosition>();
    if (!position) position = addComponent<KaltoTilePosition>();
    // Each marker gets a material of its own, so changing one marker's material leaves the others
    // alone.
    markerIcon->setMaterial(std::make_shared<plat::Material>(kShader));
    setLayer("NonBlockingUI");
}

// The converter gives coordinates relative to the globe's centre, not world space; the tile
// position takes them from there.
void KaltoMarker::placeAtLocation() {
    const Vector3d c = KaltoCoordinatesConverter::KaltoLocation2CartesianCoords(*location);
    if (position) position->setPosition(c.x, c.y, c.z);
}

// Overwrites the marker's own location record, so holders of getLocation see the new values.
// Latitude and longitude stay as given; the terrain check can only replace the altitude.
void KaltoMarker::setCoords(float lat, float lng, float altitude, bool terrainLimitMinHeight) {
    location->lat = lat;
    location->lng = lng;
    location->altitude = altitude;
    // Must come before the terrain check, whose ray starts at the object's world position.
    placeAtLocation();
    if (terrainLimitMinHeight)
        if (KaltoGeneralConfiguration* config = KaltoGeneralConfiguration::Instance()) {
            const plat::Vector3 from = transform().position();
            // The vector from the globe's centre to the marker is the local vertical; its length
            // is tested before normalizing because a zero vector has no direction.
            const plat::Vector3 up = from - config->getGlobePositionAsVector3();
            plat::Vector3 hit;
            // Straight up: a marker buried under the terrain finds the surface above it.
            if (glm::length(up) > 0.f &&
                KaltoTerrainRayCast::RayCast(plat::Ray(from, glm::normalize(up)), kTerrainRayLength, hit)) {
                // The hit is in world space while the converter expects an offset from the globe's
                // centre, so the centre is subtracted first.
                const Vector3d rel = Vector3d(hit) - config->globePosition;
                const auto ground = KaltoCoordinatesConverter::cartesian2KaltoLocation(rel);
                // With ground at 850 and a margin of 5, a marker requested at 700 ends at 855.
                // Without a hit the requested altitude stands.
                location->altitude =
                    ground->altitude + config->markerAltitudeMarginForMinimalAltitudeCorrection;
                placeAtLocation();
            }
        }
    // Runs last so that the line starts from the corrected altitude.
    applyVerticalLineRule();
}

// Brings the line in step with displayVerticalLine and can be called repeatedly: an existing line
// is kept and only gets new points. If the line was destroyed elsewhere the handle reads empty,
// and a new one is made in the current verticalLineColor.
void KaltoMarker::applyVerticalLineRule() {
    if (!displayVerticalLine) {
        if (KaltoLine* line = lineRenderer.get()) line->Delete();
        lineRenderer.reset();
        return;
    }
    if (!lineRenderer) {
        KaltoMapFeaturesService* service = KaltoMapFeaturesService::Instance();
        if (!service) return;
        KaltoLine* line = service->addLine(verticalLineColor.r, verticalLineColor.g, verticalLineColor.b,
                                           verticalLineColor.a, kVerticalLineWidth, false);
        line->sceneObject().setLayer(plat::layers::NonBlockingUI);
        // The line does not follow the marker's active state by itself, so one created while the
        // marker is hidden has to start hidden too.
        line->sceneObject().setActive(sceneObject().activeInHierarchy());
        lineRenderer = line;
    }
    // The line runs from the marker's own record down to the same latitude and longitude at
    // verticalLineGroundAltitude. With the default of -10000, a marker at 300 gets a line spanning
    // 10300 of altitude.
    auto points = std::make_shared<VL_LocationList>();
    points->push_back(location);
    points->push_back(
        std::make_shared<VL_Location>(location->lat, location->lng, verticalLineGroundAltitude));
    lineRenderer->setPoints(std::move(points));
}

void KaltoMarker::setIcon(std::shared_ptr<plat::Sprite> sprite) {
    if (markerIcon) markerIcon->setSprite(std::move(sprite));
}

// Only stores the factors; they reach the rectangle transform in the next physics step that runs
// with keepSize on.
void KaltoMarker::setIconSize(float sizeX, float sizeY) {
    scaleX = sizeX;
    scaleY = sizeY;
}

void KaltoMarker::setColor(float r, float g, float b, float a) {
    if (markerIcon) markerIcon->setColor(plat::Color{r, g, b, a});
}

void KaltoMarker::setPivot(float x, float y) {
    if (rectTransform) rectTransform->setPivot({x, y});
}

// Replaces the icon's whole material rather than editing it, so a second call drops the earlier
// mask.
void KaltoMarker::setMask(std::shared_ptr<plat::Texture> mask) {
    if (!markerIcon) return;
    auto material = std::make_shared<plat::Material>(kMaskedShader);
    material->setTexture("_MaskTex", std::move(mask));
    markerIcon->setMaterial(std::move(material));
}

void KaltoMarker::setLayer(const std::string& layerName) {
    const int layer = plat::layerFromName(layerName);
    // A negative index means the name is unknown; the object and its children then keep their
    // present layers.
    if (layer < 0) {
        plat::logErrorF("KaltoMarker: no layer named \"{}\"", layerName);
        return;
    }
    setLayerRecursively(sceneObject(), layer);
}

void KaltoMarker::setVerticalLineDisplay(bool display) {
    displayVerticalLine = display;
    applyVerticalLineRule();
}

void KaltoMarker::setVerticalLineDisplay(bool display, float groundAltitude) {
    // Stored before the rule runs, because the rule builds the line's lower point from it.
    verticalLineGroundAltitude = groundAltitude;
    displayVerticalLine = display;
    applyVerticalLineRule();
}

void KaltoMarker::setVerticalLineColor(float r, float g, float b, float a) {
    verticalLineColor = plat::Color{r, g, b, a};
}

// The icon is switched off even when the model is null. The model's local position, scale and
// rotation are overwritten, so its earlier pose is lost.
void KaltoMarker::set3DMarker(plat::SceneObject* model, const plat::Vector3& scale,
                              const plat::Quaternion& rotation) {
    if (markerIcon) markerIcon->setEnabled(false);
    if (!model) return;
    model->setParent(&sceneObject(), false);
    model->transform().setLocalPosition({0, 0, 0});
    model->transform().setLocalScale(scale);
    model->transform().setLocalRotation(rotation);
    // Needed after the parenting so that the model's whole subtree receives the layer too.
    setLayer("UI");
}

// Looks only at the first child, and only for a renderer on that object itself; without either,
// nothing changes.
void KaltoMarker::set3DMarkerColor(float r, float g, float b, float a) {
    if (sceneObject().childCount() == 0) return;
    if (auto* renderer = sceneObject().child(0)->getComponent<plat::Renderer>())
        renderer->material()->setColor(plat::Color{r, g, b, a});
}

// Builds a text object and a rounded background sized from the measured text, then nests the text
// under the background. The sprite argument is ignored. The text member holds the wrapped string
// of the latest call only, though earlier labels remain.
void KaltoMarker::setText(const std::string& label, std::shared_ptr<plat::Sprite> /*backgroundSprite*/,
                          int maxCharacterWidth, plat::Color color, plat::Vector3 localPosition,
                          plat::Color backgroundColor, float fontSize, float backgroundPadding, float angle,
                          float pivotX, float pivotY, float padding) {
    const std::string wrapped = features::wrapText(label, maxCharacterWidth);

    plat::RectTransform* textRt = plat::createUiObject("MarkerText", &sceneObject());
    // A provisional size; the measured one replaces it below.
    textRt->setSize({fontSize * 40.f, fontSize});
    textRt->setLocalPosition(localPosition);
    auto* textComp = textRt->sceneObject().addComponent<plat::ui::Text>();
    textRt->transform().setRotation(plat::euler({0, 0, angle}));
    text = wrapped;
    textComp->setText(wrapped);
    textComp->setAlignment(plat::ui::TextAnchor::MiddleCenter);
    textComp->setFontSize(fontSize);
    textComp->setColor(color);
    textComp->setBold(true);
    textComp->setWrap(false);
    // Measured only after the string, font size, bold and wrap settings are in place, since they
    // determine the result.
    const plat::Vector2 preferred = textComp->preferredSize();
    // With font size 20, padding 0.5 and a preferred size of 100 by 24, the text box is 110 by 24;
    // a backgroundPadding of 8 then makes the background 118 by 32.
    const plat::Vector2 textSize{fontSize * padding + preferred.x, preferred.y};
    textRt->setSize(textSize);
    textRt->setPivot({pivotX, pivotY});

    plat::RectTransform* bgRt = plat::createUiObject("MarkerBackground", &sceneObject());
    bgRt->transform().setRotation(plat::euler({0, 0, angle}));
    bgRt->setPivot({pivotX, pivotY});
    bgRt->setSize({textSize.x + backgroundPadding, textSize.y + backgroundPadding});
    bgRt->setLocalPosition(localPosition);
    auto* bg = bgRt->sceneObject().addComponent<plat::ui::RoundedRectangle>();
    bg->setColor(backgroundColor);
    bg->setEdgeFalloff(0);
    bg->setCornerRadii(fontSize * 0.5f);

    // The background is drawn first, the text over it.
    bgRt->transform().setAsFirstSibling();
    // The world position is saved and restored around the change of parent, so the text stays
    // where it was laid out.
    const plat::Vector3 textWorld = textRt->position();
    textRt->sceneObject().setParent(&bgRt->sceneObject(), true);
    textRt->setPosition(textWorld);

    textRt->sceneObject().setActive(false);
    bgRt->sceneObject().setActive(false);
    textComp->setOutline(true, kLabelOutlineWidth, plat::Color{0, 0, 0, 1});

    // The callback captures handles instead of pointers because the marker may be destroyed before
    // it runs. Both objects are switched on, as each carries its own active flag.
    plat::Handle<plat::SceneObject> textObj(&textRt->sceneObject()), bgObj(&bgRt->sceneObject());
    if (VL_ExecuteNextFrameService* next = VL_ExecuteNextFrameService::Instance())
        next->executeNextFrame([textObj, bgObj] {
            if (plat::SceneObject* o = textObj.get()) o->setActive(true);
            if (plat::SceneObject* o = bgObj.get()) o->setActive(true);
        });
    // Covers the two new objects, but also moves the rest of the marker, including a model that
    // set3DMarker put on "UI".
    setLayer("NonBlockingUI");
}

void KaltoMarker::show() {
    sceneObject().setActive(true);
    if (KaltoLine* line = lineRenderer.get()) line->sceneObject().setActive(true);
}

void KaltoMarker::hide() {
    sceneObject().setActive(false);
    if (KaltoLine* line = lineRenderer.get()) line->sceneObject().setActive(false);
}

// Also false when the marker itself is active but one of its ancestors is not.
bool KaltoMarker::isShowing() const {
    return sceneObject().activeInHierarchy();
}

// The new entry is not handed back; to remove a single listener later, create the entry yourself
// and pass it to addListener.
void KaltoMarker::setOnClickEvent(std::function<void(plat::PointerEventData&)> action) {
    auto entry = std::make_shared<plat::ui::EventTriggerEntry>();
    entry->eventID = plat::ui::EventTriggerType::PointerClick;
    entry->callback.addListener(std::move(action));
    addListener(std::move(entry));
}

void KaltoMarker::addListener(std::shared_ptr<plat::ui::EventTriggerEntry> entry) {
    if (markerEvents && entry) markerEvents->triggers.push_back(std::move(entry));
}

// Compares pointers, not contents: it takes the same entry object that was added, and drops every
// occurrence of it.
void KaltoMarker::removeListener(const std::shared_ptr<plat::ui::EventTriggerEntry>& entry) {
    if (markerEvents) std::erase(markerEvents->triggers, entry);
}

void KaltoMarker::removeAllListener() {
    if (markerEvents) markerEvents->triggers.clear();
}

// The line goes first because destroying the marker's object would not take it along. Deactivating
// hides the marker at once, ahead of its destruction.
void KaltoMarker::Delete() {
    if (KaltoLine* line = lineRenderer.get()) line->Delete();
    lineRenderer.reset();
    sceneObject().setActive(false);
    world().destroy(&sceneObject());
}

std::optional<KaltoGeoBounds> KaltoMarker::getBounds() const {
    return KaltoGeoBounds(location, location, location->altitude, location->altitude);
}

void KaltoMarker::physicsStep() {
    plat::SceneObject* cam = camTransform.get();
    plat::Transform& t = transform();
    if (keepSize && cam && rectTransform) {
        const float d = glm::length(cam->transform().position() - t.position());
        // Scale grows linearly with distance, which cancels perspective: with scaleX 1 the icon is
        // scaled 0.5 at 1000 units and 2 at 4000.
        rectTransform->setLocalScale({d / kKeepSizeDistance * scaleX, d / kKeepSizeDistance * scaleY, 1.f});
    }
    if (displayMode == KaltoMarkerDisplayMode::EllipsoidTangent) {
        KaltoGeneralConfiguration* config = KaltoGeneralConfiguration::Instance();
        if (!config) return;
        // lookAt sets the rotation afresh on every step, so the heading turn that follows does not
        // accumulate; it must come second, as it uses the new forward axis.
        t.lookAt(config->getGlobePositionAsVector3(), plat::Vector3(0, 0, 1));
        t.rotate(t.forward(), -location->bearing, plat::Space::World);
    } else if (cam) {
        plat::Transform* globeCam = features::globeCameraTransform();
        t.lookAt(cam->transform().position(), globeCam ? globeCam->up() : plat::vec::up);
        // lookAt aims the forward axis at the camera; the half turn makes it point away, as
        // camera-facing UI needs to avoid appearing mirrored.
        t.rotate(plat::vec::up, 180.f, plat::Space::Self);
    }
}
