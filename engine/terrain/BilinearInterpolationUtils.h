#pragma once
// The ground height under a point of a tile from a square height grid. The grid is row-major here:
// H(c, r) = heightmap[c + n * r], c along x (east) and r along the tile's posY axis; the tile meshes'
// own arrays are column-major (i + j * n), so a caller passing those transposes the ground.
#include <span>

class BilinearInterpolationUtils {
public:
    // posX and posY in metres from the grid's first sample, tileSize the grid's side in metres.
    // A grid of fewer than 2 x 2 samples gives its only sample (or 0).
    static float interpolateHeight(std::span<const float> heightmap, float tileSize, float posX, float posY);
};
