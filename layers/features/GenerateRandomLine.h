#pragma once
// A demonstration of the line renderer: at start it appends pointsNb random points inside the box
// from the origin to `limits`; the keys R, A and D delete the first point, append another random
// set and delete the line. Needs a ConstantThicknessLineRenderer on its object; main thread only.
#include "platform/core/Component.h"
#include "platform/math/MathTypes.h"

#include <cstdint>

class ConstantThicknessLineRenderer;

class GenerateRandomLine : public plat::Component {
public:
    int pointsNb = 10;
    plat::Vector3 limits{1, 1, 1};
    std::uint32_t seed = 1; // the points repeat from run to run

    void appendRandomPoints();

protected:
    void start() override;
    void update() override;

private:
    ConstantThicknessLineRenderer* line();
    std::uint32_t state_ = 0;
};
