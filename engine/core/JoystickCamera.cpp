/*
 * Translations come before rotations, so a frame's movement follows the heading left by the
 * previous frame.
 */
#include "engine/core/JoystickCamera.h"

#include "platform/core/World.h"
#include "platform/input/Input.h"

void JoystickCamera::update() {
    const plat::Input& in = world().input();
    const float dt = world().time().deltaTime;
    plat::Transform& t = transform();
    t.translate(plat::vec::forward * (dt * in.axis("CamTranslateForward") * moveSpeed), plat::Space::Self);
    t.translate(plat::vec::right * (dt * in.axis("CamTranslateSide") * moveSpeed), plat::Space::Self);
    t.rotate(plat::vec::right, -(in.axis("CamRotY") * rotSpeed), plat::Space::Self);
    // Turning about the world's vertical keeps a level right axis level, so combined pitch and
    // turn build up no roll.
    t.rotate(plat::vec::up, in.axis("CamRotX") * rotSpeed, plat::Space::World);
}
