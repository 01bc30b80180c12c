#pragma once
// A camera component. It looks along its object's +z with y up (left-handed world). Its view matrix
// is scale(1, 1, -1) * inverse(camera pose), which turns that into GL's right-handed view space, and
// its projection is GL style (clip z in -1..1), so a projection matrix set from outside behaves as in
// common engines. Screen points are pixels from the bottom-left corner of the world's screen;
// viewport points run 0..1 over the camera's rect.
//
// Every enabled camera on an active object draws each frame, lowest depth first; before it draws,
// the world's pre-render hooks run for it (World::dispatchPreRender). Main thread only.
#include "platform/core/Component.h"
#include "platform/core/Layers.h"
#include "platform/math/MathTypes.h"
#include "platform/math/Ray.h"
#include "platform/render/Frustum.h"

#include <memory>
#include <vector>

namespace plat {

class RenderTexture;

enum class CameraClearFlags { Skybox, SolidColor, DepthOnly, Nothing };

struct Rect {
    float x = 0, y = 0, width = 1, height = 1;
    friend bool operator==(const Rect&, const Rect&) = default;
};

class Camera : public Component {
public:
    Camera() = default;
    ~Camera() override;

    // The first enabled camera tagged "MainCamera", else the first enabled camera; null without one.
    static Camera* main();
    static Camera* main(World& world);
    // Enabled cameras on active objects, in drawing order (depth, then creation).
    static std::vector<Camera*> allCameras();
    static std::vector<Camera*> allCameras(World& world);

    float fieldOfView() const { return fov_; } // vertical, degrees
    void setFieldOfView(float degrees) { fov_ = degrees; }
    float nearClipPlane() const { return near_; }
    void setNearClipPlane(float n) { near_ = n; }
    float farClipPlane() const { return far_; }
    void setFarClipPlane(float f) { far_ = f; }

    // Width over height of the camera's pixel rect unless set; resetAspect goes back to that.
    float aspect() const;
    void setAspect(float a) { aspect_ = a; }
    void resetAspect() { aspect_ = 0.f; }
    bool hasAspectOverride() const { return aspect_ > 0.f; }

    // Orthographic: the view is 2 x orthographicSize high (world units) and aspect times as wide.
    bool orthographic() const { return orthographic_; }
    void setOrthographic(bool on) { orthographic_ = on; }
    float orthographicSize() const { return orthoSize_; }
    void setOrthographicSize(float halfHeight) { orthoSize_ = halfHeight; }

    // Where it draws: a render texture, or the frame's target (null). Cameras with a target draw
    // before the others; their pixel rect is the rect of the texture.
    const std::shared_ptr<RenderTexture>& targetTexture() const { return target_; }
    void setTargetTexture(std::shared_ptr<RenderTexture> t) { target_ = std::move(t); }
    // Whether the camera also keeps a depth texture of its view (the see-through effect asks for it).
    bool depthTextureMode() const { return depthTexture_; }
    void setDepthTextureMode(bool on) { depthTexture_ = on; }

    // From field of view (or orthographic size), aspect and clip planes unless set;
    // resetProjectionMatrix goes back to that.
    Matrix4x4 projectionMatrix() const;
    void setProjectionMatrix(const Matrix4x4& m);
    void resetProjectionMatrix() { hasProjection_ = false; }
    bool hasProjectionOverride() const { return hasProjection_; }

    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;
    Matrix4x4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }
    Frustum frustum() const { return Frustum::fromMatrix(viewProjectionMatrix()); }

    CameraClearFlags clearFlags() const { return clear_; }
    void setClearFlags(CameraClearFlags c) { clear_ = c; }
    Color backgroundColor() const { return background_; }
    void setBackgroundColor(const Color& c) { background_ = c; }
    // Draws the scene's triangles as their edges (the sky stays filled); a developer view.
    bool wireframe() const { return wireframe_; }
    void setWireframe(bool on) { wireframe_ = on; }
    float depth() const { return depth_; }
    void setDepth(float d) { depth_ = d; }
    LayerMask cullingMask() const { return cullingMask_; }
    void setCullingMask(LayerMask m) { cullingMask_ = m; }
    // The part of the screen it draws into, 0..1.
    const Rect& rect() const { return rect_; }
    void setRect(const Rect& r) { rect_ = r; }

    // In pixels, from the world's screen and the rect.
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    // Rays start on the near plane and are normalised.
    Ray screenPointToRay(const Vector2& screen) const;
    Ray screenPointToRay(const Vector3& screen) const { return screenPointToRay(Vector2(screen)); }
    Ray viewportPointToRay(const Vector2& viewport) const;
    // x, y in pixels (or 0..1); z = distance in front of the camera along its forward axis.
    Vector3 worldToScreenPoint(const Vector3& world) const;
    Vector3 worldToViewportPoint(const Vector3& world) const;
    // The inverse: z is the distance in front of the camera.
    Vector3 screenToWorldPoint(const Vector3& screen) const;
    Vector3 viewportToWorldPoint(const Vector3& viewport) const;
    Vector3 screenToViewportPoint(const Vector3& screen) const;
    Vector3 viewportToScreenPoint(const Vector3& viewport) const;

    // Drawing order among cameras of equal depth.
    std::uint64_t creationIndex() const { return creationIndex_; }

protected:
    void awake() override;
    void onDestroy() override;

private:
    friend class RenderSystem;
    float fov_ = 60.f;
    float near_ = 0.3f;
    float far_ = 1000.f;
    float aspect_ = 0.f;
    bool orthographic_ = false;
    float orthoSize_ = 5.f;
    std::shared_ptr<RenderTexture> target_;
    bool depthTexture_ = false;
    bool hasProjection_ = false;
    Matrix4x4 projection_{1.f};
    CameraClearFlags clear_ = CameraClearFlags::Skybox;
    Color background_{0.19f, 0.30f, 0.47f, 1.f};
    bool wireframe_ = false;
    float depth_ = 0.f;
    LayerMask cullingMask_ = kAllLayers;
    Rect rect_;
    std::uint64_t creationIndex_ = 0;
    bool registered_ = false;
};

} // namespace plat
