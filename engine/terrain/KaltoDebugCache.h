#pragma once
// Developer aid: spots tile ids served twice. DebugCacheTest::cacheTest records the id of a tile
// object in the scene's KaltoDebugCache; an id already recorded is logged as an error with the frame
// number, a new one as information. The zoom-0 tile (0 0 0) is neither logged nor recorded.
// Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "engine/tiles/GoogleTile.h"

#include <string_view>
#include <vector>

class KaltoDebugCache : public KaltoSingleton<KaltoDebugCache> {
public:
    static constexpr std::string_view kTypeName = "KaltoDebugCache";
    std::vector<GoogleTile> cacheArray;
};

class DebugCacheTest : public plat::Component {
public:
    void cacheTest(plat::SceneObject& tile);
};
