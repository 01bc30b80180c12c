// Peak labels and ski-route lines of the tiles' vector layer displays: filtering, the label, the
// draping on a fixture terrain grid, waiting for terrain, the hand-over to the parent and the
// redraw when a tile is shown again, on tile objects of a test world fed with encoded vector tiles.
#include "app/VL_ExecuteNextFrameService.h"
#include "engine/geo/KaltoCoordinatesConverter.h"
#include "engine/requests/KaltoDataRequest.h"
#include "engine/requests/RequestStack.h"
#include "engine/terrain/KaltoElevationDisplay.h"
#include "engine/tiles/KaltoTileInfo.h"
#include "engine/tiles/TileSubDiv.h"
#include "engine/tiles/TileUtils.h"
#include "layers/VL_VectorDataBtnCtrl.h"
#include "layers/VL_VectorDataService.h"
#include "layers/VL_VectorLayerDisplay.h"
#include "layers/VectorTileProvider.h"
#include "layers/features/FastTextMarker.h"
#include "layers/features/KaltoLine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Mesh.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/vectortiles/MvtBuilder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace mvt = vtest::mvt;

// Zoom 12 is the lowest zoom at which a display asks for vector data, as the request table further
// down shows, so tests that do not care about the zoom use it.
constexpr int kX = 2118, kY = 1459, kZ = 12;

// Scales the cartesian position to length 1, which gives the direction from the coordinate origin
// through the point. The division runs in double and only the finished unit vector is narrowed to
// float, so large coordinates lose no digits before they are normalised.
plat::Vector3 up(double lat, double lng) {
    const Vector3d c = KaltoCoordinatesConverter::geodeticLatLng2Cartesian(lat, lng);
    const Vector3d u = c / std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
    return {static_cast<float>(u.x), static_cast<float>(u.y), static_cast<float>(u.z)};
}

// A terrain grid of n x n vertices whose height at row a (from the south), column b (from the west)
// is 1000 + 10 a + 3 b metres along the local up direction: planar in the grid, so the bilinear
// value between vertices is exact.
std::vector<plat::Vector3> fixtureGrid(const GoogleTile& tile, int n) {
    const TileBounds b = TileUtils::getGoogleTileBounds(tile);
    std::vector<plat::Vector3> v(static_cast<std::size_t>(n * n));
    for (int col = 0; col < n; ++col)
        for (int row = 0; row < n; ++row) {
            // Multiplying the double span by row first keeps the expression in floating point; row
            // / (n - 1) on its own would be an integer division and give 0 for every row but the
            // last. n has to be at least 2, because n - 1 is the divisor.
            const double lat = b.southLat + (b.northLat - b.southLat) * row / (n - 1);
            const double lng = b.westLong + (b.eastLong - b.westLong) * col / (n - 1);
            const float h = 1000.f + 10.f * static_cast<float>(row) + 3.f * static_cast<float>(col);
            const plat::Vector3 u = up(lat, lng);
            // Vertices are stored column by column from the west, south to north inside a column:
            // with n = 17, column 2 and row 3 land at index 37 with height 1000 + 30 + 6 = 1036.
            // As u has length 1, a vertex's distance from the origin is the height itself, with no
            // planet radius added.
            v[static_cast<std::size_t>(col * n + row)] = {u.x * h, u.y * h, u.z * h};
        }
    return v;
}

// An empty name or a missing rank leaves the property out of the feature altogether, so a test can
// tell an absent value from a wrong one. The rank is written as text and the altitude as an
// integer; the default point is the middle of a tile 4096 units wide.
mvt::Feature peak(const std::string& name, std::optional<std::string> rank, int ele,
                  mvt::Pt at = {2048, 2048}) {
    mvt::Feature f;
    f.type = mvt::GeomType::Point;
    if (!name.empty()) f.properties.push_back({"name", mvt::Value::text(name)});
    if (rank) f.properties.push_back({"rank", mvt::Value::text(*rank)});
    f.properties.push_back({"ele", mvt::Value::ofInt(ele)});
    f.geometry = mvt::points({at});
    return f;
}

// Points are in tile units with y growing southwards, so {0, 4096} is the south-west corner and
// {4096, 0} the north-east one.
mvt::Feature route(std::vector<mvt::Pt> pts) {
    mvt::Feature f;
    f.type = mvt::GeomType::LineString;
    f.properties.push_back({"name", mvt::Value::text("Route")});
    f.geometry = mvt::line(pts);
    return f;
}

// Both layers are written even when a list is empty, so a tile without routes still holds a
// skitour_routes layer with no features in it.
mvt::Bytes tileOf(std::vector<mvt::Feature> peaks, std::vector<mvt::Feature> routes = {}) {
    std::vector<mvt::Layer> layers;
    layers.push_back(mvt::Layer{.name = "mountain_peak", .features = std::move(peaks)});
    layers.push_back(mvt::Layer{.name = "skitour_routes", .features = std::move(routes)});
    return mvt::encodeTile(layers);
}

// Plain pointers to one scene object and its components: a copied Tile refers to the same object,
// and nothing is deleted through it.
struct Tile {
    plat::SceneObject* object = nullptr;
    KaltoTileInfo* info = nullptr;
    TileSubDiv* node = nullptr;
    KaltoElevationDisplay* elevation = nullptr;
    VL_VectorLayerDisplay* display = nullptr;
};

struct VectorLayerFixture : ::testing::Test {
    vtest::SceneHarness h;
    // Members are built in the order of declaration, so the service is fetched once the harness
    // exists.
    VL_VectorDataService* switches = VL_VectorDataService::Instance();

    VectorLayerFixture() {
        // The request stack is reached through static calls and shared between tests, so it is
        // emptied here and again in the destructor, whose body runs while the harness member is
        // still alive.
        RequestStack::clear();
        VL_ExecuteNextFrameService::Instance();
        switches->enablePeakNames(true);
        switches->enableSkiroutes(true);
    }
    ~VectorLayerFixture() override { RequestStack::clear(); }

    // A tile object with a terrain grid of tileRes + 1 vertices a side (loaded unless told not).
    Tile tile(int x, int y, int z, int tileRes = 16, bool loaded = true) {
        Tile t;
        t.object = plat::SceneObject::create("Tile");
        t.info = t.object->addComponent<KaltoTileInfo>();
        // Set before the grid is built, since fixtureGrid() takes the tile's bounds from it.
        t.info->tileCoord = std::make_shared<GoogleTile>(x, y, z);
        t.node = t.object->addComponent<TileSubDiv>();
        t.node->tileInfo = t.info;
        t.elevation = t.object->addComponent<KaltoElevationDisplay>();
        t.elevation->tileRes = tileRes;
        t.elevation->tileMesh = std::make_shared<plat::Mesh>();
        // tileRes counts cells, and a row of cells has one vertex more: 16 cells need 17 x 17 =
        // 289 vertices.
        t.elevation->tileMesh->setVertices(fixtureGrid(*t.info->tileCoord, tileRes + 1));
        t.elevation->elevationLoaded = loaded;
        t.display = t.object->addComponent<VL_VectorLayerDisplay>();
        t.info->tileSubDiv = t.node;
        t.info->kaltoElevationDisplay = t.elevation;
        t.info->vectorLayerDisplay = t.display;
        // Runs last, with the coordinate, the grid and the cross links in place. Tests look at
        // display->request as soon as this helper returns, so the overlay switches have to be set
        // before tile() is called.
        t.display->init();
        return t;
    }

    std::size_t liveLabels() { return h.world().findObjectsOfType<FastTextMarker>().size(); }
    // Counts the lines of the whole world, not those of one tile. Destroyed lines go at the end of
    // a frame, so a step belongs between clearing and counting.
    std::size_t liveLines() { return h.world().findObjectsOfType<KaltoLine>().size(); }
};

TEST_F(VectorLayerFixture, OnlyNamedFirstRankPeaksWithAnAltitudeGetALabel) {
    // Each rejected row differs from the accepted first row in one respect, so a failure points at
    // a single filter rule.
    struct Case {
        const char* what;
        mvt::Feature feature;
        std::string layer;
        bool labelled;
    } cases[] = {
        {"rank 1, named, 3000 m", peak("Pic", "1", 3000), "mountain_peak", true},
        {"rank 2", peak("Pic", "2", 3000), "mountain_peak", false},
        {"no name", peak("", "1", 3000), "mountain_peak", false},
        {"altitude 0", peak("Pic", "1", 0), "mountain_peak", false},
        {"no rank", peak("Pic", std::nullopt, 3000), "mountain_peak", false},
        {"another layer", peak("Pic", "1", 3000), "poi", false},
    };
    int x = kX;
    for (Case& c : cases) {
        Tile t = tile(x++, kY, kZ);
        // Built by hand because tileOf() fixes the layer names and the last case needs a different
        // one.
        std::vector<mvt::Layer> layers{mvt::Layer{.name = c.layer, .features = {c.feature}}};
        t.display->displayVectorTile(mvt::encodeTile(layers));
        EXPECT_EQ(t.display->markers.size(), c.labelled ? 1u : 0u) << c.what;
        EXPECT_EQ(t.display->filteredPoints.size(), c.labelled ? 1u : 0u) << c.what;
        // The flag means that the points have been dealt with, not that a label exists, so it is
        // set for rejected features too.
        EXPECT_TRUE(t.display->pointsDisplayed) << c.what;
    }
}

TEST_F(VectorLayerFixture, APeakLabelShowsNameOverAltitudeAHundredMetresUp) {
    Tile t = tile(kX, kY, kZ);
    t.display->displayVectorTile(tileOf({peak("Pic", "1", 3000)}));
    ASSERT_EQ(t.display->markers.size(), 1u);
    FastTextMarker* label = t.display->markers[0].get();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->textMesh->text(), "Pic\n3000m");
    // The 3000 m of the feature plus a lift of 100 m; the text above keeps the unlifted altitude.
    EXPECT_EQ(label->location->altitude, 3100.f);
    EXPECT_EQ(label->textFontSize(), 40.f);
    const VectorTilePoint& p = t.display->filteredPoints[0];
    EXPECT_EQ(label->location->lat, p.lat);
    EXPECT_EQ(label->location->lng, p.lng);
}

TEST_F(VectorLayerFixture, SwitchedOffOverlaysDrawNothingButStillCountAsDisplayed) {
    switches->enablePeakNames(false);
    switches->enableSkiroutes(false);
    Tile t = tile(kX, kY, kZ);
    t.display->displayVectorTile(tileOf({peak("Pic", "1", 3000)}, {route({{0, 0}, {4096, 4096}})}));
    EXPECT_TRUE(t.display->markers.empty());
    EXPECT_TRUE(t.display->lines.empty());
    EXPECT_TRUE(t.display->pointsDisplayed);
    // The hand-over depends on this: a parent waits until its children's lines count as displayed,
    // and with the overlay off it would otherwise go on waiting.
    EXPECT_TRUE(t.display->linesDisplayed);
}

TEST(VectorLayerDraping, HeightsComeFromTheTileGridAndOutsidePointsTakeTheNearestEdge) {
    // The lookup is a static function of tile, position, grid and side length, so no scene or tile
    // object is needed.
    const GoogleTile id(kX, kY, kZ);
    const TileBounds b = TileUtils::getGoogleTileBounds(id);
    const double dLat = b.northLat - b.southLat, dLng = b.eastLong - b.westLong;
    struct Case {
        const char* what;
        double lat, lng;
        double row, col; // fractional grid position of the expected height, in cells of 1/e
    } cases[] = {
        {"south-west corner", b.southLat, b.westLong, 0, 0},
        {"north-east corner", b.northLat, b.eastLong, 1, 1},
        {"inside, between vertices", b.southLat + 0.37 * dLat, b.westLong + 0.61 * dLng, 0.37, 0.61},
        {"north of the box", b.northLat + dLat, b.westLong + 0.5 * dLng, 1, 0.5},
        {"west of the box", b.southLat + 0.25 * dLat, b.westLong - 3 * dLng, 0.25, 0},
        {"south-east, outside both", b.southLat - dLat, b.eastLong + dLng, 0, 1},
    };
    for (int n : {17, 33, 65}) {
        const std::vector<plat::Vector3> grid = fixtureGrid(id, n);
        const double e = n - 1;
        for (const Case& c : cases) {
            // For n = 17, e is 16 and the inside point gives 1000 + 10 * 5.92 + 3 * 9.76 =
            // 1088.48. The point north of the box is held at row 1 and gives 1000 + 160 + 24 =
            // 1184.
            const double expected = 1000 + 10 * c.row * e + 3 * c.col * e;
            EXPECT_NEAR(VL_VectorLayerDisplay::getElevationForTile(id, c.lat, c.lng, grid, n), expected, 0.05)
                << c.what << ", grid " << n;
        }
    }
    // A grid that does not hold the size it is read with gives nothing rather than reading past it.
    const std::vector<plat::Vector3> small = fixtureGrid(id, 17);
    // The grid holds 17 x 17 = 289 vertices, while the north-east corner of a 33-a-side grid would
    // be index 32 * 33 + 32 = 1088.
    EXPECT_EQ(VL_VectorLayerDisplay::getElevationForTile(id, b.northLat, b.eastLong, small, 33), 0.f);
}

TEST_F(VectorLayerFixture, RoutesAreDrapedOnTheTilesOwnGrid) {
    // A 65-vertex grid: reading it as 33 a side would take the wrong vertices.
    Tile t = tile(kX, kY, kZ, 64);
    // The route runs corner to corner, so both ends fall on grid vertices and their heights need
    // no interpolation.
    t.display->displayVectorTile(tileOf({}, {route({{0, 4096}, {4096, 0}})}));
    ASSERT_EQ(t.display->lines.size(), 1u);
    const VL_LocationList& pts = *t.display->lines[0]->getTrackPoints();
    ASSERT_EQ(pts.size(), 2u);
    // South-west corner to north-east corner: 1000 m, then 1000 + 64 * 13 m.
    EXPECT_NEAR(pts.front()->altitude, 1000.f, 0.05f);
    // 64 rows at 10 m and 64 columns at 3 m add 640 + 192 = 832, so the end lies at 1832 m.
    EXPECT_NEAR(pts.back()->altitude, 1000.f + 64.f * 13.f, 0.05f);
    // The kept data itself stays at altitude 0.
    EXPECT_EQ(t.display->filteredLines[0].points.front()->altitude, 0.f);
}

TEST_F(VectorLayerFixture, RoutesWaitForTheTerrainInQuarterSecondSteps) {
    Tile t = tile(kX, kY, kZ, 16, false);
    t.display->displayVectorTile(tileOf({peak("Pic", "1", 3000)}, {route({{0, 4096}, {4096, 0}})}));
    EXPECT_EQ(t.display->markers.size(), 1u); // labels do not wait
    EXPECT_TRUE(t.display->lines.empty());
    // Unlike a switched-off overlay, a waiting one does not count as displayed, because its lines
    // are still to come.
    EXPECT_FALSE(t.display->linesDisplayed);
    h.step(20, 0.05f); // one second: four tries, all without terrain
    EXPECT_TRUE(t.display->lines.empty());
    EXPECT_FALSE(t.display->linesDisplayed);
    t.elevation->elevationLoaded = true;
    h.step(4, 0.05f); // 0.2 s: the next try is not due yet
    EXPECT_TRUE(t.display->lines.empty());
    // Two more steps bring the time since the last check to 0.3 s, past the quarter-second mark
    // with room for rounding in the summed 0.05 s steps.
    h.step(2, 0.05f);
    ASSERT_EQ(t.display->lines.size(), 1u);
    EXPECT_TRUE(t.display->linesDisplayed);
    EXPECT_NEAR(t.display->lines[0]->getTrackPoints()->front()->altitude, 1000.f, 0.05f);
    // Drawn once: no further try adds a second line.
    h.step(20, 0.05f);
    EXPECT_EQ(liveLines(), 1u);
}

TEST_F(VectorLayerFixture, AWaitingRouteIsNotDrawnOnTheTileOnceItServesAnotherTile) {
    Tile t = tile(kX, kY, kZ, 16, false);
    t.display->displayVectorTile(tileOf({}, {route({{0, 4096}, {4096, 0}})}));
    // The object goes back to the pool while its route is still waiting for terrain, then takes on
    // the neighbouring tile. The pending wait has to end here, or it would draw the old route
    // under the new coordinate.
    t.display->onReturnToPool();
    t.info->tileCoord = std::make_shared<GoogleTile>(kX + 1, kY, kZ);
    t.display->init();
    t.elevation->elevationLoaded = true;
    // One second covers four quarter-second tries, enough for a surviving wait to notice the
    // terrain that has just become available.
    h.step(20, 0.05f);
    EXPECT_EQ(liveLines(), 0u);
    EXPECT_FALSE(t.display->linesDisplayed);
}

struct Family {
    Tile parent;
    std::array<Tile, 4> children;
};

struct HandOverFixture : VectorLayerFixture {
    // Builds a parent that has already drawn one label and one route, and four children one zoom
    // deeper that have not displayed anything yet. Both overlays have to be on when it is called,
    // or the parent has nothing to hand over.
    Family family(int z) {
        Family f;
        f.parent = tile(kX, kY, z);
        f.parent.display->displayVectorTile(
            tileOf({peak("Pic", "1", 3000)}, {route({{0, 4096}, {4096, 0}})}));
        std::array<plat::Handle<KaltoTileInfo>, 4> infos;
        for (int i = 0; i < 4; ++i) {
            // Doubling the parent's coordinates gives its first child; i / 2 picks the column and
            // i % 2 the row. For i = 0 to 3 under tile 2118/1459 these are 4236/2918, 4236/2919,
            // 4237/2918 and 4237/2919.
            f.children[static_cast<std::size_t>(i)] = tile(2 * kX + i / 2, 2 * kY + i % 2, z + 1);
            // The family is linked in both directions: each child to its parent here, and the
            // parent to its children through childTiles below.
            f.children[static_cast<std::size_t>(i)].node->parentTileSubDiv = f.parent.node;
            infos[static_cast<std::size_t>(i)] = f.children[static_cast<std::size_t>(i)].info;
        }
        f.parent.node->childTiles = infos;
        f.parent.node->isDivided = true;
        return f;
    }
};

TEST_F(HandOverFixture, AParentClearsOnlyOnceAllFourChildrenHaveDisplayedLines) {
    for (const bool childrenDraw : {true, false}) {
        // On while family() draws the parent, so both passes start with a parent route. The second
        // call to the switch, after the split, then decides for the children alone.
        switches->enableSkiroutes(true);
        Family f = family(kZ);
        // Split: the parent's object is hidden, its drawing stays until the children are done.
        f.parent.object->setActive(false);
        switches->enableSkiroutes(childrenDraw);
        for (std::size_t i = 0; i < 4; ++i) {
            // Checked before child i displays, so at i = 3 three children are done and the parent
            // must still hold its drawing.
            EXPECT_EQ(f.parent.display->markers.size(), 1u) << "child " << i << ", draw " << childrenDraw;
            EXPECT_EQ(f.parent.display->lines.size(), 1u) << "child " << i << ", draw " << childrenDraw;
            // The children get a route layer and no peaks, yet the parent's label goes too:
            // displayed lines are what releases both of its lists.
            f.children[i].display->displayVectorTile(tileOf({}, {route({{0, 4096}, {4096, 0}})}));
            EXPECT_TRUE(f.children[i].display->linesDisplayed);
        }
        EXPECT_TRUE(f.parent.display->markers.empty()) << "draw " << childrenDraw;
        EXPECT_TRUE(f.parent.display->lines.empty()) << "draw " << childrenDraw;
        // The parent keeps what it decoded, for when it shows again.
        EXPECT_EQ(f.parent.display->filteredPoints.size(), 1u);
        EXPECT_EQ(f.parent.display->filteredLines.size(), 1u);
        for (Tile& c : f.children)
            EXPECT_EQ(c.display->lines.size(), childrenDraw ? 1u : 0u);
        for (Tile& c : f.children)
            c.display->onReturnToPool();
        f.parent.display->onReturnToPool();
        // Labels are counted before the step and have to be gone at once; lines are counted after
        // it.
        EXPECT_EQ(liveLabels(), 0u);
        h.step(); // destroyed objects go at the end of the frame
        EXPECT_EQ(liveLines(), 0u);
    }
}

TEST_F(HandOverFixture, FromTheDeepestVectorZoomAHiddenTileStillDraws) {
    for (int z : {13, 14, 15}) {
        Tile t = tile(kX, kY, z);
        // Hidden before the data arrives, so the result depends on the zoom alone.
        t.object->setActive(false);
        t.display->displayVectorTile(tileOf({peak("Pic", "1", 3000)}, {route({{0, 4096}, {4096, 0}})}));
        // The limit is read from the display itself, so the expected result follows that field if
        // it changes.
        const bool draws = z >= t.display->vectorLayerMaxZoom;
        EXPECT_EQ(t.display->markers.size(), draws ? 1u : 0u) << "zoom " << z;
        EXPECT_EQ(t.display->lines.size(), draws ? 1u : 0u) << "zoom " << z;
        EXPECT_TRUE(t.display->linesDisplayed) << "zoom " << z;
    }
}

TEST_F(HandOverFixture, ShowingATileAgainRedrawsItsKeptDataOnce) {
    Tile t = tile(kX, kY, kZ);
    t.display->displayVectorTile(tileOf({peak("Pic", "1", 3000)}, {route({{0, 4096}, {4096, 0}})}));
    h.step();
    // Taken after a full frame as the baseline; a redraw that left the old drawing in place would
    // raise the counts in the first cycle.
    const std::size_t labels = liveLabels(), routes = liveLines();
    ASSERT_EQ(labels, 1u);
    ASSERT_EQ(routes, 1u);
    for (int cycle = 0; cycle < 20; ++cycle) {
        // No tile data is fed in again, so what appears after the object is shown comes from the
        // kept filteredPoints and filteredLines.
        t.object->setActive(false);
        t.object->setActive(true);
        h.step();
        ASSERT_EQ(liveLabels(), labels) << "cycle " << cycle;
        ASSERT_EQ(liveLines(), routes) << "cycle " << cycle;
        ASSERT_EQ(t.display->markers.size(), 1u);
        ASSERT_EQ(t.display->lines.size(), 1u);
    }
}

TEST_F(VectorLayerFixture, TilesBelowZoomTwelveRequestNothing) {
    // One enabled overlay is enough for a request at zoom 12, none means no request, and below 12
    // the switches make no difference.
    struct Case {
        int z;
        bool peaks, routes;
        bool requests;
    } cases[] = {
        {11, true, true, false}, {10, true, false, false}, {12, false, false, false},
        {12, true, false, true}, {12, false, true, true},  {14, true, true, true},
    };
    for (const Case& c : cases) {
        switches->enablePeakNames(c.peaks);
        switches->enableSkiroutes(c.routes);
        Tile t = tile(kX, kY, c.z);
        EXPECT_EQ(t.display->request != nullptr, c.requests) << "zoom " << c.z;
        // EXPECT_EQ does not stop the test, so the pointer is tested before the URL is read.
        if (t.display->request) {
            EXPECT_EQ(t.display->request->url, VectorTileProvider::defaultServerUrl() + std::to_string(c.z) +
                                                   "/" + std::to_string(kX) + "/" + std::to_string(kY) +
                                                   ".pbf");
        }
    }
}

TEST_F(VectorLayerFixture, ButtonsFlipTheirOwnSwitchAndShowIt) {
    const plat::Color on{0, 1, 0, 1}, off{0.5f, 0.5f, 0.5f, 1};
    for (const VectorData kind : {VectorData::PeakNames, VectorData::Skiroutes}) {
        // Both switches start off for each kind, since the service is shared and the checks below
        // expect exactly one to be on.
        switches->enablePeakNames(false);
        switches->enableSkiroutes(false);
        plat::SceneObject* obj = plat::SceneObject::create("VectorButton");
        auto* button = obj->addComponent<VL_VectorDataBtnCtrl>();
        button->image = obj->addComponent<plat::ui::Image>();
        button->activeColor = on;
        button->inactiveColor = off;
        button->vectorData = kind;
        const bool peaks = kind == VectorData::PeakNames;
        button->toggleVectorData();
        // The colour is read after a frame has run, not straight after the toggle.
        h.step();
        EXPECT_EQ(switches->peakNamesEnabled(), peaks);
        EXPECT_EQ(switches->skiroutesEnabled(), !peaks);
        EXPECT_EQ(button->image->color(), on);
        button->toggleVectorData();
        h.step();
        EXPECT_FALSE(switches->someLayersEnabled());
        EXPECT_EQ(button->image->color(), off);
    }
}

TEST(VectorTileProvider, UrlsFollowTheServerBase) {
    VectorTileProvider p;
    p.serverUrl = "https://maps.test/data/OpenMapTiles/";
    EXPECT_EQ(p.getTileDataUrl(GoogleTile(2118, 1459, 12)),
              "https://maps.test/data/OpenMapTiles/12/2118/1459.pbf");
    EXPECT_EQ(p.getLeafletStyleUrl().value(), "https://maps.test/data/OpenMapTiles/{Z}/{X}/{Y}.pbf");
    // Only the path is fixed here; the closing slash matters because zoom, column and row are
    // appended to the base.
    EXPECT_TRUE(VectorTileProvider::defaultServerUrl().ends_with("/data/OpenMapTiles/"));
}

} // namespace
