/*
 * Turns the spinner in steps scaled by frame time: 250 times a 0.02 second frame gives 5 degrees.
 */
#include "app/LoadingMessageRotateSpinner.h"

#include "platform/core/World.h"
#include "platform/math/Transform.h"

void LoadingMessageRotateSpinner::update() {
    transform().rotate(plat::vec::forward, speed * world().time().deltaTime, plat::Space::Self);
}
