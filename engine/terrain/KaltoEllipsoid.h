#pragma once
// Tile grids on the WGS84 ellipsoid. An n x n grid stores the vertex of row i (from the south) and
// column j (from the west) at index i + j * n. Vertices are single-precision offsets, in engine axes,
// from the tile's south-west corner, whose double-precision place relative to the globe centre is
// returned with them. UVs follow Web-Mercator, so a Web-Mercator tile image lines up with the grid.
// Pure functions, safe from any thread.
#include "engine/core/Vector3d.h"
#include "platform/math/MathTypes.h"

#include <span>
#include <vector>

class GoogleTile;

class KaltoEllipsoid {
public:
    struct Grid {
        Vector3d southWestCorner{0.0, 0.0, 0.0}; // relative to the globe centre
        std::vector<plat::Vector2> uvs;
        std::vector<plat::Vector3> vertices;
    };

    // The bare grid of n x n vertices (n >= 2) on the ellipsoid over the tile, divided by scale.
    static Grid computeEllispoidVertices(const GoogleTile& tile, int n, float scale);
    // The same grid with vertex a raised by heights[a] metres along the direction from the globe
    // centre. Heights use the grid's order (i + j * n); fewer than n * n of them give an empty grid.
    static Grid computeEllispoidAndHeightVertices(const GoogleTile& tile, std::span<const float> heights,
                                                  int n, float scale);

private:
    static Grid build(const GoogleTile& tile, const float* heights, int n, float scale);
};
