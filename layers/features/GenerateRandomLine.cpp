/*
 * Drives the line renderer on its own object with repeatable pseudo-random points and three keys.
 * start seeds the generator and appends the first set; later sets carry on from the same state, so
 * they differ from the first.
 */
#include "layers/features/GenerateRandomLine.h"

#include "layers/features/ConstantThicknessLineRenderer.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

#include <vector>

ConstantThicknessLineRenderer* GenerateRandomLine::line() {
    return getComponent<ConstantThicknessLineRenderer>();
}

void GenerateRandomLine::start() {
    // Zero is replaced because xorshift never leaves a zero state: every number would be 0.
    state_ = seed ? seed : 1;
    appendRandomPoints();
}

void GenerateRandomLine::appendRandomPoints() {
    ConstantThicknessLineRenderer* l = line();
    if (!l) return;
    auto next = [this] {
        state_ ^= state_ << 13; // xorshift: small and repeatable
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // The low 24 bits fit a float exactly, giving 0 to 1 with both ends possible.
        return static_cast<float>(state_ & 0xFFFFFFu) / static_cast<float>(0xFFFFFFu);
    };
    std::vector<plat::Vector3> pts;
    for (int i = 0; i < pointsNb; ++i)
        pts.push_back({next() * limits.x, next() * limits.y, next() * limits.z});
    l->appendPoints(pts);
}

void GenerateRandomLine::update() {
    ConstantThicknessLineRenderer* l = line();
    if (!l) return;
    const plat::Input& in = world().input();
    if (in.keyDown(plat::Key::R)) l->deleteFirstPoint();
    if (in.keyDown(plat::Key::A)) appendRandomPoints();
    if (in.keyDown(plat::Key::D)) l->deleteLine();
}
