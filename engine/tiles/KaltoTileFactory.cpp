#include "engine/tiles/KaltoTileFactory.h"

#include "platform/core/Log.h"

#include <utility>

namespace {
KaltoTileFactory::Implementation& implementation() {
    static KaltoTileFactory::Implementation impl;
    return impl;
}
} // namespace

TileSubDiv* KaltoTileFactory::instantiateTile(const TileArgs& args) {
    if (!implementation()) {
        plat::logError("KaltoTileFactory: no tile creation available for tile " + args.name);
        return nullptr;
    }
    return implementation()(args);
}

void KaltoTileFactory::setImplementation(Implementation impl) {
    implementation() = std::move(impl);
}
