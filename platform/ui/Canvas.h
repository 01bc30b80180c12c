#pragma once
// The root of a UI tree. A screen-space canvas covers the screen: its rectangle is the screen size
// divided by the scale factor and one canvas unit is `scaleFactor` pixels. A world-space canvas is
// a rectangle placed by its object's Transform in the 3D scene; it reaches the screen through a
// camera projection that the renderer provides (per canvas, or one for the whole world through
// the event system).
//
// Order: overlay canvases are in front of screen-space-camera ones, which are in front of world-
// space ones; among canvases of one kind a higher sorting order is in front, and for equal orders
// the one created later. Inside a canvas, children are drawn after their parent and later siblings
// after earlier ones.
//
// Adding a Canvas adds a RectTransform to its object when it has none and makes sure that the
// world has an event system (which runs the layout and the pointer input each frame).
#include "platform/core/Component.h"
#include "platform/math/MathTypes.h"

#include <functional>
#include <optional>
#include <vector>

namespace plat {

class RectTransform;
class World;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// Projects a world point to the screen: x, y in pixels from the bottom-left corner, z the distance
// in front of the camera; empty when the point is behind the camera.
using WorldToScreenFn = std::function<std::optional<Vector3>(const Vector3& world)>;

class Canvas final : public Component {
public:
    RenderMode renderMode() const { return renderMode_; }
    void setRenderMode(RenderMode m);
    // Pixels per canvas unit of a screen-space canvas (world-space canvases ignore it).
    float scaleFactor() const { return scaleFactor_; }
    void setScaleFactor(float s);
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }

    // The projection of a world-space canvas; without one the event system's is used.
    void setWorldCamera(WorldToScreenFn fn) { worldCamera_ = std::move(fn); }
    bool hasWorldCamera() const { return static_cast<bool>(worldCamera_); }

    // No canvas above this one.
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    bool isScreenSpace() const { return renderMode_ != RenderMode::WorldSpace; }

    // The canvas rectangle size of a screen-space canvas, in canvas units.
    Vector2 screenSizeInUnits() const;
    // Where a world point of this canvas's tree appears on the screen; empty when it cannot be
    // projected. For screen-space canvases world space is screen space.
    std::optional<Vector3> worldToScreenPoint(const Vector3& world) const;

    // Runs the layout of every active canvas (fitters, then layout groups, top down) and writes
    // the rect transforms' positions into their Transforms.
    static void forceUpdateCanvases(World& w);
    static void forceUpdateCanvases();
    // Active, enabled root canvases in drawing order, back to front.
    static std::vector<Canvas*> canvasesInDrawOrder(World& w);

protected:
    void awake() override;

private:
    void placeScreenRoot();

    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    float scaleFactor_ = 1.f;
    int sortingOrder_ = 0;
    WorldToScreenFn worldCamera_;
};

} // namespace plat
