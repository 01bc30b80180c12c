/*
 * Sets process-wide state at creation, then at start logs what is wrong with the tile settings and
 * queues the starter tile. Problems are only reported: the tile is requested even when the list is
 * not empty. The check itself changes no setting; it reads the fields, the registered templates
 * and the scene's tile provider.
 */
#include "engine/core/KaltoGeneralConfiguration.h"

#include "app/VL_ExecuteNextFrameService.h"
#include "engine/render/KaltoShaderGlobals.h"
#include "engine/tiles/GoogleTile.h"
#include "engine/tiles/KaltoFastPools.h"
#include "engine/tiles/KaltoTileFactory.h"
#include "engine/tiles/TileProvider.h"
#include "engine/tiles/TileUtils.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/text/NumberText.h"

#include <fmt/format.h>

void KaltoGeneralConfiguration::awake() {
    // Every number and date text of the program already goes through platform/text, which ignores
    // the locale; this also makes any library that formats through the C or C++ locale write
    // decimal points, on every thread.
    plat::useCultureFreeProcessLocale();
    KaltoShaderGlobals::setGlobalInt("_VL_EnableARMode", 0);
}

void KaltoGeneralConfiguration::start() {
    for (const std::string& problem : checkTileSettings())
        plat::logError("KaltoGeneralConfiguration: " + problem);
    VL_ExecuteNextFrameService* runner = VL_ExecuteNextFrameService::Instance();
    if (!runner) return; // duplicate runners in the scene, already logged
    // The callback holds a handle rather than a bare pointer, so nothing is created if this
    // component is gone by the time it runs.
    runner->executeNextFrame([self = plat::Handle<KaltoGeneralConfiguration>(this)] {
        if (self) self->createStarterTile();
    });
}

void KaltoGeneralConfiguration::createStarterTile() {
    KaltoTileFactory::TileArgs args;
    args.tile = initialTileCoord;
    args.relativePosX = 0;
    args.relativePosY = 0;
    args.tileProvider = world().findObjectOfType<TileProvider>();
    args.refreshNormal = refreshNormal;
    args.addTrees = AddTrees;
    args.addMeshCollider = addMeshCollider;
    args.addBoxCollider = addBoxCollider;
    args.scale = scale;
    args.lodAdjustement = lodLevel;
    args.parentTile = nullptr;
    args.sceneParent = &sceneObject();
    args.maxAllowedZoom = maxTerrainZoom;
    args.maxImageZoom = maxImageZoom;
    args.name = kStarterTileName;
    args.isStarterTile = true;
    KaltoTileFactory::instantiateTile(args);
}

std::vector<std::string> KaltoGeneralConfiguration::checkTileSettings() const {
    std::vector<std::string> problems;
    const int z0 = maxTerrainZoom, z1 = maxImageZoom;
    if (!initialTileCoord) {
        problems.push_back("no starter tile id (initialTileCoord)");
    } else {
        const GoogleTile& t = *initialTileCoord;
        const std::int64_t side = TileUtils::tilesPerSide(t.z);
        // Zoom 2 has 4 tiles per side, so x and y must lie in 0 to 3. The depth test below is
        // reached only by a tile that passes this one.
        if (t.z < 0 || t.z > 30 || t.x < 0 || t.y < 0 || t.x >= side || t.y >= side)
            problems.push_back(fmt::format("the starter tile {} is not a tile of the pyramid", t.ToString()));
        else if (t.z > z1)
            problems.push_back(
                fmt::format("the starter tile {} is deeper than maxImageZoom {}", t.ToString(), z1));
    }
    if (z0 < 0) problems.push_back(fmt::format("maxTerrainZoom {} is below 0", z0));
    if (z1 < z0) problems.push_back(fmt::format("maxImageZoom {} is below maxTerrainZoom {}", z1, z0));
    if (terrainRes < 1) problems.push_back(fmt::format("terrainRes {} leaves no grid cell", terrainRes));

    // Outside terrain mode there is one band per zoom from maxTerrainZoom to maxImageZoom: 14 and
    // 17 give four, k = 0 to 3. The lower bound of 1 still gets the first template checked when
    // the zooms are out of order.
    const int bands = terrainMode ? 1 : std::max(z1 - z0 + 1, 1);
    // A terrainRes below 1 has been reported above, so the loop is skipped rather than adding a
    // second message for the same cause.
    for (int k = 0; k < bands && terrainRes >= 1; ++k) {
        const int r = KaltoFastPools::bandResolution(terrainRes, k);
        if (r < 1) {
            // With maxTerrainZoom 14, a first failure at k = 3 names zoom 17 as the one without
            // cells and 16 as the deepest usable. The loop ends at the first gap because tiles
            // cannot grow past it.
            problems.push_back(
                fmt::format("terrainRes {} halves to no cell at zoom {}: tiles stop at zoom {}", terrainRes,
                            z0 + k, z0 + k - 1));
            break;
        }
        const std::string name =
            terrainMode ? KaltoFastPools::terrainEngineTileName(r) : KaltoFastPools::mapsEngineTileName(r);
        if (!plat::isTemplateRegistered(name)) {
            // The first band is reported as zoom 0, later ones by their own zoom, such as 16 for k
            // = 2 above a maxTerrainZoom of 14.
            problems.push_back(fmt::format("no tile template \"{}\" for zoom {}", name, k == 0 ? 0 : z0 + k));
            break;
        }
    }
    // A grid of 64 cells has 65 sample points per side, hence the extra one. A scene without a
    // provider adds no problem here.
    if (const TileProvider* provider = world().findObjectOfType<TileProvider>();
        provider && terrainRes >= 1 && provider->ElevationResolution != terrainRes + 1)
        problems.push_back(
            fmt::format("the tile provider's ElevationResolution {} is not terrainRes + 1 ({}): "
                        "elevation grids would not fit the tile meshes",
                        provider->ElevationResolution, terrainRes + 1));
    // The list is indexed by zoom from 0, so a maxImageZoom of 17 needs 18 entries; with 15, tiles
    // stop at zoom 14. The cast keeps the comparison signed, which matters if maxImageZoom is
    // negative.
    if (static_cast<int>(lodLevelPerZoom.size()) <= z1)
        problems.push_back(
            fmt::format("lodLevelPerZoom has {} entries, tiles need one per zoom up to {}: tiles "
                        "stop at zoom {}",
                        lodLevelPerZoom.size(), z1, static_cast<int>(lodLevelPerZoom.size()) - 1));
    return problems;
}
