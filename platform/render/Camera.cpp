/*
 * Converts between world, viewport and screen coordinates and picks the cameras of a world.
 * Results derive from the current transform, rect and settings on each call, with no cached
 * matrices. Screen functions go through pixelRect() to viewport space, and from there through the
 * projection and view matrices, so a projection override affects rays and point conversions alike.
 * Cameras are found through the RenderSystem, where awake() registers them.
 */
#include "platform/render/Camera.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"

#include <glm/gtc/matrix_transform.hpp>

namespace plat {

// Covers a camera deleted while still marked registered, so the RenderSystem is not left with a
// dangling pointer.
Camera::~Camera() {
    if (registered_) RenderSystem::unregisterCamera(*this);
}

void Camera::awake() {
    RenderSystem::registerCamera(*this);
}
void Camera::onDestroy() {
    RenderSystem::unregisterCamera(*this);
}

Camera* Camera::main() {
    return main(World::current());
}
std::vector<Camera*> Camera::allCameras() {
    return allCameras(World::current());
}

Camera* Camera::main(World& world) {
    RenderSystem* rs = RenderSystem::find(world);
    if (!rs) return nullptr;
    auto cams = rs->camerasInDrawOrder();
    for (Camera* c : cams)
        if (c->sceneObject().tag() == "MainCamera") return c;
    return cams.empty() ? nullptr : cams.front();
}

std::vector<Camera*> Camera::allCameras(World& world) {
    RenderSystem* rs = RenderSystem::find(world);
    return rs ? rs->camerasInDrawOrder() : std::vector<Camera*>{};
}

Rect Camera::pixelRect() const {
    const Screen& s = world().screen();
    const float w = static_cast<float>(target_ ? target_->width() : s.width),
                h = static_cast<float>(target_ ? target_->height() : s.height);
    Rect r{rect_.x * w, rect_.y * h, rect_.width * w, rect_.height * h};
    // At least one pixel a side, so aspect() and screenToViewportPoint() do not divide by zero.
    if (r.width < 1.f) r.width = 1.f;
    if (r.height < 1.f) r.height = 1.f;
    return r;
}
int Camera::pixelWidth() const {
    return static_cast<int>(pixelRect().width + 0.5f);
}
int Camera::pixelHeight() const {
    return static_cast<int>(pixelRect().height + 0.5f);
}

float Camera::aspect() const {
    if (aspect_ > 0.f) return aspect_;
    Rect r = pixelRect();
    return r.width / r.height;
}

Matrix4x4 Camera::projectionMatrix() const {
    if (hasProjection_) return projection_;
    if (orthographic_) {
        const float a = aspect();
        // Half-height 5 at aspect 2 spans 20 by 10 units.
        return glm::ortho(-orthoSize_ * a, orthoSize_ * a, -orthoSize_, orthoSize_, near_, far_);
    }
    return glm::perspective(fov_ * kDeg2Rad, aspect(), near_, far_);
}

void Camera::setProjectionMatrix(const Matrix4x4& m) {
    projection_ = m;
    hasProjection_ = true;
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
    return glm::inverse(worldToCameraMatrix());
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // The pose without scale: a scaled camera object does not distort the view.
    const Matrix4x4 pose = trs(t.position(), t.rotation(), Vector3(1.f));
    // The inverse pose puts a point 10 ahead at z = 10; the flip, applied after it, makes that
    // -10, as GL looks along -z.
    return glm::scale(Matrix4x4(1.f), Vector3(1.f, 1.f, -1.f)) * glm::inverse(pose);
}

Ray Camera::viewportPointToRay(const Vector2& vp) const {
    const Matrix4x4 inv = glm::inverse(viewProjectionMatrix());
    auto unproject = [&](float z) {
        Vector4 p = inv * Vector4(vp.x * 2.f - 1.f, vp.y * 2.f - 1.f, z, 1.f);
        return Vector3(p) / p.w;
    };
    // Depth 0 rather than the far plane: under a projection with an infinite far plane, depth 1
    // would give w = 0.
    const Vector3 a = unproject(-1.f), b = unproject(0.f);
    return Ray(a, b - a);
}

Ray Camera::screenPointToRay(const Vector2& screen) const {
    Vector3 vp = screenToViewportPoint(Vector3(screen, 0.f));
    return viewportPointToRay(Vector2(vp));
}

Vector3 Camera::worldToViewportPoint(const Vector3& p) const {
    const Vector4 view = worldToCameraMatrix() * Vector4(p, 1.f);
    const Vector4 clip = projectionMatrix() * view;
    // A point in the camera's plane would divide by zero. Under perspective, w is negative behind
    // the camera, so x and y come out mirrored; the negative z tells such points apart.
    const float w = std::abs(clip.w) > 1e-30f ? clip.w : 1e-30f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -view.z};
}

Vector3 Camera::worldToScreenPoint(const Vector3& p) const {
    return viewportToScreenPoint(worldToViewportPoint(p));
}

Vector3 Camera::viewportToWorldPoint(const Vector3& vp) const {
    const Matrix4x4 inv = glm::inverse(viewProjectionMatrix());
    auto unproject = [&](float z) {
        Vector4 q = inv * Vector4(vp.x * 2.f - 1.f, vp.y * 2.f - 1.f, z, 1.f);
        return Vector3(q) / q.w;
    };
    const Vector3 a = unproject(-1.f), b = unproject(0.f);
    const Vector3 c = transform().position(), f = transform().forward();
    const float along = glm::dot(b - a, f);
    if (std::abs(along) < 1e-30f) return a;
    // Slides along the viewport point's line to depth vp.z, measured along forward: with a 0.3
    // ahead, b 0.6 ahead and vp.z = 3, t = 2.7 / 0.3 = 9.
    const float t = (vp.z - glm::dot(a - c, f)) / along;
    return a + (b - a) * t;
}

Vector3 Camera::screenToWorldPoint(const Vector3& s) const {
    return viewportToWorldPoint(screenToViewportPoint(s));
}

Vector3 Camera::screenToViewportPoint(const Vector3& s) const {
    Rect r = pixelRect();
    return {(s.x - r.x) / r.width, (s.y - r.y) / r.height, s.z};
}

Vector3 Camera::viewportToScreenPoint(const Vector3& v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

} // namespace plat
