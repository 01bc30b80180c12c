#pragma once
// The scene-wide settings of the globe. At creation it fixes the process's number and date
// conventions and clears the AR shader flag; one frame after it starts it creates the starter tile,
// from which the tile quadtree grows. Its fields are shared state that other parts change at run
// time on the main thread; globePosition is written only by the floating origin.
#include "engine/core/KaltoSingleton.h"
#include "engine/core/Vector3d.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
class Texture;
}
class GoogleTile;

class KaltoGeneralConfiguration : public KaltoSingleton<KaltoGeneralConfiguration> {
public:
    static constexpr std::string_view kTypeName = "KaltoGeneralConfiguration";
    static constexpr const char* kStarterTileName = "Starter Tile";

    bool enableTrackFiltering = true;
    float lodLevel = 1;                 // detail factor of the starter tile
    std::vector<float> lodLevelPerZoom; // detail factor of child tiles, by zoom
    float scale = 1;
    int maxTerrainZoom = 1;
    int maxImageZoom = 1;
    std::shared_ptr<GoogleTile> initialTileCoord; // the starter tile's id
    bool terrainMode = false;
    int terrainRes = 64; // grid cells per tile side at full resolution
    // Engine position of the globe centre, metres: half the equatorial radius below the origin.
    Vector3d globePosition{0.0, -3189068.5, 0.0};
    bool enableImageryLoading = true;
    bool enableTerrainLoading = true;
    bool limitTileSubdivComputation = true;
    bool processTerrainTilesInBackground = true;
    bool refreshNormal = false;
    bool AddTrees = false;
    bool addMeshCollider = false;
    bool addBoxCollider = true;
    std::shared_ptr<plat::Texture> snowTexture;
    float snowTextureScale = 1;
    std::shared_ptr<plat::Texture> snowNoise;
    float snowNoiseScale = 1;
    bool dontdeletetiles = false;
    float markerAltitudeMarginForMinimalAltitudeCorrection = 0; // metres

    plat::Vector3 getGlobePositionAsVector3() const {
        return plat::Vector3(static_cast<float>(globePosition.x), static_cast<float>(globePosition.y),
                             static_cast<float>(globePosition.z));
    }
    Vector3d getGlobePositionAsVector3d() const { return globePosition; }

    // What keeps the tile settings from letting the quadtree grow from the starter tile down to
    // maxImageZoom: a missing or impossible starter tile, zooms out of order, a band whose grid
    // would have no cell, a missing tile template, zooms without a detail factor. Empty when sound.
    // The quadtree never goes where a setting is missing; start logs each problem.
    std::vector<std::string> checkTileSettings() const;

protected:
    void awake() override;
    void start() override;

private:
    void createStarterTile();
};
