/*
 * The wheel is read before the keys, so a speed change already counts in the same frame's
 * movement.
 */
#include "engine/core/CameraTranslate.h"

#include "platform/core/World.h"
#include "platform/input/Input.h"

void CameraTranslate::update() {
    const plat::Input& in = world().input();
    moveSpeed += in.axis("Mouse ScrollWheel") * speedChangeSensibility;
    if (moveSpeed < 0) moveSpeed = minSpeed;
    const float step = world().time().deltaTime * moveSpeed;
    struct Binding {
        plat::Key key;
        plat::Vector3 direction;
    };
    static const Binding bindings[] = {
        {plat::Key::Z, plat::vec::forward}, {plat::Key::S, plat::vec::back}, {plat::Key::D, plat::vec::right},
        {plat::Key::Q, plat::vec::left},    {plat::Key::A, plat::vec::up},   {plat::Key::E, plat::vec::down},
    };
    // Held keys add up: Z and D together with a step of 10 move about 14 diagonally, while
    // opposite keys cancel out.
    for (const Binding& b : bindings)
        if (in.key(b.key)) transform().translate(b.direction * step, space);
}
