#pragma once
// Developer aids that test scenes may carry; none takes part in the app's behaviour. Main thread only.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace plat {
class SceneObject;
namespace ui {
class Button;
}
} // namespace plat

// A 20 x 20 pixel button in the top-left corner that reloads the current scene.
class RestartUI : public plat::Component {
public:
    plat::Handle<plat::ui::Button> button; // made at start

    void restart();

protected:
    void start() override;
};

// While the left mouse button is held, `target` follows the ground point under the pointer (its
// height kept).
class simpleDragObject : public plat::Component {
public:
    plat::Handle<plat::SceneObject> target;

protected:
    void update() override;
};

// Publishes "_yCameraRot" from the horizontal direction between this object and the main camera, and
// logs the two angles.
class testanglecomputation : public plat::Component {
public:
    float lastRotation = 0;

protected:
    void update() override;
};

// Heights of its object's mesh shaken at random while the space key is held, `repeat` times a frame,
// to stress mesh colliders; without a collider of its own the space key adds one to `target`.
class DebugAddColliderFromGame : public plat::Component {
public:
    int repeat = 10;
    bool targetHaveCollider = true;
    plat::Handle<plat::SceneObject> target;
    std::size_t vertexCount = 0;

protected:
    void start() override;
    void update() override;
};
