#include "layers/VL_VectorLayerDisplay.h"

#include "app/VL_ExecuteNextFrameService.h"
#include "engine/geo/KaltoCoordinatesConverter.h"
#include "engine/requests/KaltoDataRequest.h"
#include "engine/terrain/KaltoElevationDisplay.h"
#include "engine/tiles/KaltoTileInfo.h"
#include "engine/tiles/TileSubDiv.h"
#include "engine/tiles/TileUtils.h"
#include "layers/VL_VectorDataService.h"
#include "layers/VectorTileProvider.h"
#include "layers/features/FastTextMarker.h"
#include "layers/features/KaltoLine.h"
#include "layers/features/KaltoMapFeaturesService.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/text/DateTime.h"

#include <algorithm>
#include <cmath>

void VL_VectorLayerDisplay::oneTimeInit() {
    tileInfo = getComponent<KaltoTileInfo>();
    tileSubdiv = getComponent<TileSubDiv>();
    elevationDisplay = getComponent<KaltoElevationDisplay>();
    vectorDataService = VL_VectorDataService::Instance();
}

void VL_VectorLayerDisplay::recycleInit() {
    requestData();
}

void VL_VectorLayerDisplay::requestData() {
    if (!tileInfo || !tileInfo->tileCoord) return;
    const std::shared_ptr<GoogleTile>& id = tileInfo->tileCoord;
    if (id->z < kMinZoom) return;
    if (!vectorDataService || !vectorDataService->someLayersEnabled()) return;
    request = VectorTileRequest::create(
        id, &sceneObject(), VectorTileProvider::defaultServerUrl() + VectorTileProvider::tilePath(*id));
}

bool VL_VectorLayerDisplay::keepPeak(const VectorTilePoint& point) {
    if (point.layerName != "mountain_peak" || point.altitude == 0) return false;
    const auto rank = point.properties.find("rank");
    const auto name = point.properties.find("name");
    return rank != point.properties.end() && rank->second == "1" && name != point.properties.end() &&
           !name->second.empty();
}

bool VL_VectorLayerDisplay::keepRoute(const VectorTilePolyline& line) {
    return line.layerName == "skitour_routes";
}

std::string VL_VectorLayerDisplay::peakLabelText(const VectorTilePoint& point) {
    return point.properties.at("name") + "\n " + std::to_string(point.altitude) + "m";
}

void VL_VectorLayerDisplay::displayVectorTile(std::span<const std::uint8_t> data) {
    if (!tileInfo) tileInfo = getComponent<KaltoTileInfo>();
    if (!tileInfo || !tileInfo->tileCoord) return;
    auto tile = VectorTileParser::read(data, *tileInfo->tileCoord, plat::DateTime::now());
    if (!tile) {
        // The message names the tile; the tile shows no overlay.
        plat::logError("VL_VectorLayerDisplay: " + tile.error().message);
        return;
    }
    decodedTile = std::move(*tile);
    for (const VectorTilePoint& p : decodedTile.points)
        if (keepPeak(p)) filteredPoints.push_back(p);
    for (const VectorTilePolyline& l : decodedTile.polylines)
        if (keepRoute(l)) filteredLines.push_back(l);
    displayTilePoints();
    displayTileLines();
}

bool VL_VectorLayerDisplay::isPooled() const {
    return tileSubdiv && tileSubdiv->isPooled;
}

// A split tile from the deepest vector zoom on keeps its drawing: no child brings finer data.
bool VL_VectorLayerDisplay::drawsWhileHidden() const {
    return tileInfo && tileInfo->tileCoord && tileInfo->tileCoord->z >= vectorLayerMaxZoom;
}

void VL_VectorLayerDisplay::displayTilePoints() {
    if ((sceneObject().activeInHierarchy() || drawsWhileHidden()) && !isPooled()) {
        KaltoMapFeaturesService* features = KaltoMapFeaturesService::Instance();
        const bool on = vectorDataService && vectorDataService->peakNamesEnabled();
        for (const VectorTilePoint& p : filteredPoints) {
            if (!on || !features) break;
            FastTextMarker* label = features->addMarker(
                p.lat, p.lng, static_cast<float>(p.altitude) + kLabelLift, kLabelFontSize, peakLabelText(p));
            label->setTextColor(kLabelColor.r, kLabelColor.g, kLabelColor.b, kLabelColor.a);
            if (!font.empty()) label->setFont(font);
            label->setOutline(0, 0, 0, 1, 0.2f);
            markers.emplace_back(label);
        }
    }
    pointsDisplayed = true;
    handOverToParent();
}

void VL_VectorLayerDisplay::displayTileLines() {
    if ((!sceneObject().activeInHierarchy() && !drawsWhileHidden()) || isPooled()) {
        linesDisplayed = true;
        handOverToParent();
        return;
    }
    if (!elevationDisplay || !elevationDisplay->isElevationLoaded()) {
        // Try again on the terrain once it is there, unless the tile has moved on by then.
        VL_ExecuteNextFrameService* next = VL_ExecuteNextFrameService::Instance();
        if (!next) return;
        plat::Handle<VL_VectorLayerDisplay> self(this);
        std::weak_ptr<GoogleTile> forTile = tileInfo ? tileInfo->tileCoord : nullptr;
        next->executeInSeconds(
            [self, forTile] {
                VL_VectorLayerDisplay* d = self.get();
                const std::shared_ptr<GoogleTile> id = forTile.lock();
                if (!d || !id || !d->tileInfo || d->tileInfo->tileCoord != id || d->linesDisplayed) return;
                d->displayTileLines();
            },
            kTerrainRetrySeconds);
        return;
    }
    KaltoMapFeaturesService* features = KaltoMapFeaturesService::Instance();
    if (vectorDataService && vectorDataService->skiroutesEnabled() && features && tileInfo &&
        tileInfo->tileCoord) {
        const std::span<const plat::Vector3> grid = elevationDisplay->gridVertices();
        const int gridSize = elevationDisplay->tileRes + 1;
        for (const VectorTilePolyline& route : filteredLines) {
            auto points = std::make_shared<VL_LocationList>();
            points->reserve(route.points.size());
            for (const std::shared_ptr<VL_Location>& p : route.points) {
                if (!p) continue;
                auto draped = std::make_shared<VL_Location>(*p);
                draped->altitude = getElevationForTile(*tileInfo->tileCoord, p->lat, p->lng, grid, gridSize);
                points->push_back(std::move(draped));
            }
            KaltoLine* line = features->addLine(kRouteColor.r, kRouteColor.g, kRouteColor.b, kRouteColor.a,
                                                kRouteWidth, true);
            line->setPoints(std::move(points));
            lines.emplace_back(line);
        }
    }
    linesDisplayed = true;
    handOverToParent();
}

void VL_VectorLayerDisplay::handOverToParent() {
    if (!tileSubdiv) return;
    TileSubDiv* parent = tileSubdiv->parentTileSubDiv.get();
    if (!parent || !parent->tileInfo || !parent->tileInfo->vectorLayerDisplay) return;
    if (parent->childTiles) {
        for (const plat::Handle<KaltoTileInfo>& child : *parent->childTiles) {
            const KaltoTileInfo* info = child.get();
            if (!info || !info->vectorLayerDisplay || !info->vectorLayerDisplay->linesDisplayed) return;
        }
    }
    parent->tileInfo->vectorLayerDisplay->clearDisplay();
}

void VL_VectorLayerDisplay::onEnable() {
    if (!isInitDone() || isPooled()) return;
    // What is still drawn from before goes first, so a merge does not draw everything twice.
    clearDisplay();
    if (!filteredPoints.empty()) displayTilePoints();
    if (!filteredLines.empty()) displayTileLines();
}

void VL_VectorLayerDisplay::clearDisplay() {
    for (plat::Handle<FastTextMarker>& m : markers)
        if (FastTextMarker* label = m.get()) label->Delete();
    for (plat::Handle<KaltoLine>& l : lines)
        if (KaltoLine* line = l.get()) line->Delete();
    markers.clear();
    lines.clear();
}

void VL_VectorLayerDisplay::clearData() {
    filteredPoints.clear();
    filteredLines.clear();
}

void VL_VectorLayerDisplay::onReturnToPool() {
    clearDisplay();
    clearData();
    decodedTile = {};
    request.reset();
    pointsDisplayed = false;
    linesDisplayed = false;
}

float VL_VectorLayerDisplay::getElevationForTile(const GoogleTile& tile, double lat, double lng,
                                                 std::span<const plat::Vector3> grid, int gridSize) {
    if (gridSize < 2 || grid.size() < static_cast<std::size_t>(gridSize) * static_cast<std::size_t>(gridSize))
        return 0;
    const TileBounds b = TileUtils::getGoogleTileBounds(tile);
    lat = std::clamp(lat, b.southLat, b.northLat);
    lng = std::clamp(lng, b.westLong, b.eastLong);
    const Vector3d c = KaltoCoordinatesConverter::geodeticLatLng2Cartesian(lat, lng);
    const double len = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
    const Vector3d up = len > 0 ? c / len : Vector3d(0, 1, 0);
    const int e = gridSize - 1;
    const double fLat = e * (lat - b.southLat) / (b.northLat - b.southLat);
    const double fLng = e * (lng - b.westLong) / (b.eastLong - b.westLong);
    const int i = std::clamp(static_cast<int>(std::floor(fLat)), 0, e);
    const int j = std::clamp(static_cast<int>(std::floor(fLng)), 0, e);
    const int i1 = std::min(i + 1, e);
    const int j1 = std::min(j + 1, e);
    auto h = [&](int a, int col) {
        const plat::Vector3& v = grid[static_cast<std::size_t>(col * gridSize + a)];
        return up.x * static_cast<double>(v.x) + up.y * static_cast<double>(v.y) +
               up.z * static_cast<double>(v.z);
    };
    const double s = std::clamp(fLat - i, 0.0, 1.0);
    const double t = std::clamp(fLng - j, 0.0, 1.0);
    const double west = h(i, j) + (h(i1, j) - h(i, j)) * s;
    const double east = h(i, j1) + (h(i1, j1) - h(i, j1)) * s;
    return static_cast<float>(west + (east - west) * t);
}
