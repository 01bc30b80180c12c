/*
 * Builds a reload button in code, drags an object across the ground, publishes a camera angle to
 * shaders and shakes a mesh to load its collider. The four components are independent of each
 * other and share no state. The button works through a click listener registered at start; the
 * others poll the input or the main camera in their own update and return early when what they
 * need is absent.
 */
#include "app/debug/RestartUI.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <cmath>
#include <numbers>
#include <random>

void RestartUI::start() {
    plat::SceneObject* root = plat::SceneObject::create("RestartUI", &sceneObject());
    root->addComponent<plat::Canvas>()->setRenderMode(plat::RenderMode::ScreenSpaceOverlay);
    plat::SceneObject* b = plat::SceneObject::create("RestartButton", root);
    auto* image = b->addComponent<plat::ui::Image>();
    auto* btn = b->addComponent<plat::ui::Button>();
    auto& rect = image->rectTransform();
    // Anchors and pivot are both (0, 1), the top-left corner, so position (0, 0) sets the button
    // flush against it.
    rect.setAnchors({0, 1}, {0, 1});
    rect.setPivot({0, 1});
    rect.setSize({20, 20});
    rect.setAnchoredPosition({0, 0});
    // The listener captures a handle instead of `this`, so a click that comes after the component
    // is gone does nothing.
    plat::Handle<RestartUI> self(this);
    btn->onClick().addListener([self] {
        if (self) self.get()->restart();
    });
    button = btn;
}

void RestartUI::restart() {
    // In the next frame: the button that asks is part of the scene that goes.
    if (const plat::Scene* s = world().activeScene()) (void)world().loadSceneAsync(std::string(s->name()));
}

void simpleDragObject::update() {
    plat::SceneObject* t = target.get();
    const plat::Camera* cam = plat::Camera::main(world());
    if (!t || !cam || !world().input().mouseButton(0)) return;
    const plat::Vector2 pointer = world().input().mousePosition();
    const plat::Ray ray = cam->screenPointToRay(plat::Vector3(pointer.x, pointer.y, cam->nearClipPlane()));
    // A ray that hits nothing within 100000 units leaves the target where it is.
    if (auto hit = plat::Physics::raycast(world(), ray, 100000.f)) {
        const plat::Vector3 p = t->transform().position();
        t->transform().setPosition(plat::Vector3(hit->point.x, p.y, hit->point.z));
    }
}

void testanglecomputation::update() {
    const plat::Camera* cam = plat::Camera::main(world());
    if (!cam) return;
    plat::Vector3 d = cam->sceneObject().transform().position() - transform().position();
    d.y = 0;
    // With the height dropped, a camera straight above or below leaves a zero vector, which cannot
    // be normalised; the last published angle then stays.
    if (glm::length(d) <= 0) return;
    d = glm::normalize(d);
    // p is d turned a quarter turn about the vertical axis. atan2 gives -pi to pi, and adding pi
    // moves that to 0 to 2 pi. A camera towards +x has d = (1, 0, 0) and p = (0, 0, -1), so -pi/2
    // + pi gives pi/2, about 90 degrees.
    const plat::Vector3 p = glm::normalize(plat::Vector3(d.z, 0, -d.x));
    lastRotation = std::atan2(p.z, p.x) + std::numbers::pi_v<float>;
    plat::Shader::setGlobalFloat("_yCameraRot", lastRotation);
    plat::logInfo(plat::floatText(lastRotation));
    plat::logInfo(plat::floatText(lastRotation * 180.f / std::numbers::pi_v<float>));
}

void DebugAddColliderFromGame::start() {
    if (const auto* r = getComponent<plat::MeshRenderer>(); r && r->mesh())
        vertexCount = r->mesh()->vertexCount();
    // With targetHaveCollider cleared nothing is added here, so an object without a collider takes
    // the other branch of update, the one that serves `target`.
    if (targetHaveCollider && !getComponent<plat::MeshCollider>()) addComponent<plat::MeshCollider>();
}

void DebugAddColliderFromGame::update() {
    if (!world().input().key(plat::Key::Space)) return;
    auto* renderer = getComponent<plat::MeshRenderer>();
    auto* collider = getComponent<plat::MeshCollider>();
    if (!collider) {
        // Acts only on the frame in which the key goes down, unlike the shaking below, which runs
        // while it is held.
        if (world().input().keyDown(plat::Key::Space))
            if (plat::SceneObject* t = target.get(); t && !t->getComponent<plat::MeshCollider>())
                t->addComponent<plat::MeshCollider>();
        return;
    }
    if (!renderer || !renderer->mesh()) return;
    // One generator serves all instances and goes on from frame to frame; the fixed seed makes its
    // sequence the same in each run.
    static std::mt19937 random(7);
    std::uniform_real_distribution<float> height(0.f, 2.f);
    plat::Mesh& mesh = *renderer->mesh();
    for (int k = 0; k < repeat; ++k) {
        // Works on a copy and replaces each height with a new value from 0 to 2, so heights do not
        // add up over the passes; x and z stay.
        std::vector<plat::Vector3> v = mesh.vertices();
        for (plat::Vector3& p : v)
            p.y = height(random);
        mesh.setVertices(v);
        // The collider gets the new shape in each pass, not once per frame: the default repeat of
        // 10 means ten updates a frame.
        if (targetHaveCollider) {
            collider->clearMesh();
            (void)collider->setMesh(mesh.vertices(), mesh.triangles());
        }
    }
}
