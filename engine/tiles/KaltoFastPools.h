#pragma once
// The tile pools, one per zoom band. Band 0 serves every zoom down to the last terrain zoom z0 with
// the full-resolution template; band k serves zoom z0 + k with a grid of terrainRes / 2^k cells per
// side, down to the last imagery zoom z1. In the flat terrain mode only band 0 exists.
//
// The bands keep their template names; the pools themselves belong to the current world
// (World::poolFor), so a world that goes away leaves nothing dangling here. Main thread only.
#include <string>
#include <vector>

namespace plat {
class ObjectPool;
}
class KaltoGeneralConfiguration;

class KaltoFastPools {
public:
    // Template name of each band; empty for a band without a usable template.
    static inline std::vector<std::string> fastPools;
    static inline int poolNb = 1;

    // The pool of the band that serves zoomLevel, after building the bands when initPools is set.
    // Null for a zoom beyond the last band or a band without a usable template.
    static plat::ObjectPool* getTilePool(int zoomLevel, bool initPools);
    // Rebuilds the bands from the scene's configuration.
    static void initTilePools();
    // The deepest zoom whose band has a usable template (every band above it has one too), or -1
    // before the bands are built.
    static int deepestPooledZoom();

    // "MapsEngineTile<r>x<r>" / "TerrainEngine<r>x<r>".
    static std::string mapsEngineTileName(int r);
    static std::string terrainEngineTileName(int r);
    // The grid resolution of band k: terrainRes / 2^k, 0 once it runs out.
    static int bandResolution(int terrainRes, int band);

private:
    static inline int terrainZoom_ = 0; // z0 of the configuration the bands were built from
};
