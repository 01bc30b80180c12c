#pragma once
// The pooled tile objects of the globe, registered as object templates "MapsEngineTile<r>x<r>" and
// "TerrainEngine<r>x<r>" for r = 1 .. kMaxTileResolution. Each carries a grid mesh of r x r cells
// whose vertex of row i (from the south) and column j (from the west) is i + j * (r + 1), followed by
// the skirt along its edges (KaltoTileSkirt), drawn by a mesh renderer, and the tile components linked to
// each other: KaltoTileInfo, KaltoTilePosition, ImageryDisplay, KaltoElevationDisplay (tileRes = r),
// TileSubDiv and VL_VectorLayerDisplay.
#include <memory>

namespace plat {
class Material;
class Mesh;
} // namespace plat

namespace vallora {

inline constexpr int kMaxTileResolution = 256;

// Registers every tile template (again is harmless).
void registerTileTemplates();

// The template grid of r x r cells over the unit square (x east, z north), shared by the objects
// of one resolution; each tile object writes its own copy.
std::shared_ptr<plat::Mesh> tileGridMesh(int r);

// The material every tile template starts from: the terrain shader ("Kalto/KaltoTerrain") over a
// plain ground colour with the tile's edges drawn, until imagery arrives.
std::shared_ptr<plat::Material> tileMaterial();

} // namespace vallora
