/*
 * Finds the current imagery layer by searching the world on each call, and gives null without a
 * world or multi-provider.
 */
#include "engine/providers/ImageryProvider.h"

#include "engine/providers/MultiDataProvider.h"
#include "platform/core/World.h"

ImageryProvider* ImageryProvider::current() {
    plat::World* w = plat::World::currentOrNull();
    if (!w) return nullptr;
    MultiDataProvider* multi = w->findObjectOfType<MultiDataProvider>(true);
    return multi ? multi->imageryProvider.get() : nullptr;
}
