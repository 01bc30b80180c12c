#include "platform/core/Core.h"

#include <cstdio>

int main(int, char**) {
    plat::World world;
    for (int i = 0; i < 3; ++i) world.step(1.f / 60.f);
    std::puts("vallora: placeholder scene ran 3 frames");
    return 0;
}
