#pragma once
// The vector overlays of one pooled terrain tile: from zoom 12, while peak names or ski routes are
// switched on, it requests the tile's vector tile, keeps the peaks and routes of it and draws them
// as labels and as lines draped on the tile's terrain mesh. Once all four children of a tile have
// drawn their lines the parent takes its own drawing down, so that the finest level shows; the
// parent draws its kept data again when it is shown again. Main thread only.
#include "engine/core/Kalto2StepInit.h"
#include "engine/vectortiles/VectorTileParser.h"
#include "platform/core/Handle.h"
#include "platform/math/MathTypes.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class FastTextMarker;
class GoogleTile;
class KaltoElevationDisplay;
class KaltoLine;
class KaltoTileInfo;
class TileSubDiv;
class VectorTileRequest;
class VL_VectorDataService;

class VL_VectorLayerDisplay : public Kalto2StepInit {
public:
    static constexpr int kMinZoom = 12;
    static constexpr float kLabelLift = 100.f; // metres above the peak
    static constexpr float kLabelFontSize = 40.f;
    static constexpr plat::Color kLabelColor{0.80784315f, 0.9647059f, 0.85882354f, 1.f};
    static constexpr plat::Color kRouteColor{0.96f, 0.53f, 0.15f, 1.f};
    static constexpr float kRouteWidth = 0.25f;
    static constexpr float kTerrainRetrySeconds = 0.25f;

    KaltoTileInfo* tileInfo = nullptr;
    TileSubDiv* tileSubdiv = nullptr;
    KaltoElevationDisplay* elevationDisplay = nullptr;
    int vectorLayerMaxZoom = 14;
    std::vector<plat::Handle<FastTextMarker>> markers;
    std::vector<plat::Handle<KaltoLine>> lines;
    std::vector<VectorTilePoint> filteredPoints;
    std::vector<VectorTilePolyline> filteredLines;
    VL_VectorDataService* vectorDataService = nullptr;
    std::string font; // label font name, set on the tile template
    bool pointsDisplayed = false;
    bool linesDisplayed = false;
    std::shared_ptr<VectorTileRequest> request;
    // What the last vector tile of this use of the tile held, before filtering.
    VectorTileContent decodedTile;

    // A downloaded vector tile of this tile, from the vector-tile processor (a successful answer
    // whose tile still has the requested id): filter, then draw. A tile that cannot be read is
    // dropped and its id logged.
    void displayVectorTile(std::span<const std::uint8_t> data);
    // Asks for the tile's vector tile (nothing below zoom 12 or with both overlays off).
    void requestData();

    void onTakeFromPool() override {}
    // The tile goes back to its pool: its labels, lines and kept data go. Calling it again changes
    // nothing.
    void onReturnToPool() override;

    void clearDisplay();
    void clearData();

    // Peaks worth a label: layer "mountain_peak", rank "1", a name, an altitude.
    static bool keepPeak(const VectorTilePoint& point);
    static bool keepRoute(const VectorTilePolyline& line);
    // "Pic" at 3000 m reads "Pic\n 3000m" before the label's wrapping.
    static std::string peakLabelText(const VectorTilePoint& point);
    // The terrain height under (lat, lng) on a tile grid of gridSize x gridSize vertices (row from
    // the south, column from the west: vertex column * gridSize + row), heights taken along the
    // local up direction. A point outside the tile's box takes the nearest box edge. 0 for a grid
    // that does not hold gridSize^2 vertices.
    static float getElevationForTile(const GoogleTile& tile, double lat, double lng,
                                     std::span<const plat::Vector3> grid, int gridSize);

protected:
    void oneTimeInit() override;
    void recycleInit() override;
    void onEnable() override;

private:
    void displayTilePoints();
    void displayTileLines();
    void handOverToParent();
    bool drawsWhileHidden() const;
    bool isPooled() const;
};
