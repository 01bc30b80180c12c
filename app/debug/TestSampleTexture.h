#pragma once
// Developer aids around textures. Main thread only.
#include "engine/tiles/GoogleTile.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <memory>

namespace plat {
class Texture;
}

// Shows the forest-mask block of `testTileCoord` as a 512 x 512 picture in the top-left corner.
class TestSampleTexture : public plat::Component {
public:
    GoogleTile testTileCoord{0, 0, 0};
    std::shared_ptr<plat::Texture> texture; // made at start

protected:
    void start() override;
};

// Reads the pixels of `texture` (up to 1024 x 1024), hands them to a background job that logs
// "Fini !", and logs how long the read took in milliseconds.
class TestTextureReadSpeed : public plat::Component {
public:
    std::shared_ptr<plat::Texture> texture;
    double elapsedMs = -1;

protected:
    void start() override;
};
