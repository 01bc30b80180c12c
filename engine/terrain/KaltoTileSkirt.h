#pragma once
// The skirt of a tile mesh: a wall hanging from each of the grid's four edges down to below the
// ellipsoid, facing away from the tile. Neighbouring tiles of different zooms do not share their
// edge vertices (a deeper tile's edge has vertices in the middle of its coarser neighbour's edge
// segments, at their own heights), and tiles placed from different reference corners round a shared
// vertex differently in single precision; either opens slits between the tiles through which the
// sky showed. The wall of the higher edge closes them; elsewhere it lies inside the terrain, where
// no camera above the ground can see it.
//
// Layout, after the (r + 1)^2 grid vertices (i + j * (r + 1), row i from the south, column j from
// the west) that every other user of the mesh indexes: for the south, north, west and east edges in
// that order, the r + 1 edge vertices (west to east, or south to north) copied, then the r + 1
// bottom vertices under them. The copies keep the wall's normals out of the grid's; UVs are the
// edge's, so the wall shows the edge's imagery. Pure functions, safe from any thread.
#include "engine/core/Vector3d.h"
#include "platform/math/MathTypes.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class KaltoTileSkirt {
public:
    // Vertices of the skirt of an r x r grid: 8 (r + 1).
    static std::size_t vertexCount(int r);
    // Appends the skirt's triangles (8 r), for a mesh whose grid has r x r cells, wound clockwise as
    // seen from outside the tile.
    static void appendTriangles(int r, std::vector<std::uint32_t>& triangles);

    // Appends the skirt of a tile on the globe to its grid: `vertices` and `uvs` hold the
    // (r + 1)^2 grid (offsets from `reference`, the grid's place relative to the globe centre, in
    // engine units of metres / scale). The bottom lies below the lowest edge vertex and below the
    // ellipsoid by the longest edge segment of the grid, along the direction from the globe centre.
    // False, with nothing appended, when the lists do not hold such a grid.
    static bool appendOnGlobe(std::vector<plat::Vector3>& vertices, std::vector<plat::Vector2>& uvs, int r,
                              const Vector3d& reference, double scale);
    // The same for a flat grid in the xz plane (the tile templates): bottoms `depth` below along -y.
    static bool appendFlat(std::vector<plat::Vector3>& vertices, std::vector<plat::Vector2>& uvs, int r,
                           float depth);

    // The grid part of a mesh's vertices: the first (r + 1)^2, or empty when there are fewer.
    static std::span<const plat::Vector3> grid(std::span<const plat::Vector3> vertices, int r);
};
