// Finished terrain downloads become tile meshes: decoding, the bare grid for anything that cannot
// be used, the per-frame budget, the worker path and the tile-identity checks.
#include "engine/geo/KaltoCoordinatesConverter.h"
#include "engine/terrain/TIFFUtility.h"
#include "engine/tiles/TileUtils.h"
#include "platform/core/ThreadPool.h"
#include "platform/image/ImageCodec.h"
#include "tests/engine/terrain/TerrainFixture.h"

#include <cmath>
#include <future>
#include <limits>

namespace {

using vtest::encodeFloatTiff;
using vtest::TerrainFixture;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Samples -> heights: row 0 of the file is the north edge, heights are column-major from the south;
// no-data and non-finite samples lie on the ellipsoid.
TEST(TIFFUtility, SamplesBecomeHeightsColumnsFromTheWestRowsFromTheSouth) {
    // Top-left 1234.5, top-right -9999, bottom-left 0, bottom-right 7.
    const std::vector<float> samples{1234.5f, -9999.f, 0.f, 7.f};
    for (const vtest::TiffOptions& o :
         {vtest::TiffOptions{}, vtest::TiffOptions{.bigEndian = true}, vtest::TiffOptions{.deflate = true}}) {
        SCOPED_TRACE(std::string(o.bigEndian ? "big-endian" : "little-endian") +
                     (o.deflate ? ", deflate" : ""));
        const auto h = TIFFUtility::processTiff(encodeFloatTiff(samples, 2, 2, o), 2);
        ASSERT_TRUE(h.ok()) << h.error().message;
        ASSERT_EQ(h->size(), 4u);
        EXPECT_EQ((*h)[1], 1234.5f); // column 0, north row
        EXPECT_EQ((*h)[3], 0.f);     // column 1, north row: -9999
        EXPECT_EQ((*h)[0], 0.f);     // column 0, south row
        EXPECT_EQ((*h)[2], 7.f);     // column 1, south row
        EXPECT_TRUE(h.warnings().empty()) << "no-data samples are no surprise";
    }
    const float inf = std::numeric_limits<float>::infinity();
    const auto odd =
        TIFFUtility::processTiff(encodeFloatTiff({kNaN, inf, -inf, 12.f}, 2, 2), 2, "tile 1/0/0");
    ASSERT_TRUE(odd.ok()) << odd.error().message;
    EXPECT_EQ(*odd, (std::vector<float>{0.f, 0.f, 12.f, 0.f}));
    ASSERT_EQ(odd.warnings().size(), 1u);
    EXPECT_EQ(odd.warnings()[0], "tile 1/0/0 has 3 samples that are no numbers; they lie on the ellipsoid");
}

TEST(TIFFUtility, AnythingButAnNByNFloatPictureIsAnError) {
    const std::vector<std::uint8_t> good = vtest::encodeTerrainTiff(GoogleTile(2130, 1460, 12));
    ASSERT_TRUE(TIFFUtility::processTiff(good, 65).ok());
    std::vector<std::uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    const std::string text = "<html>404 Not Found</html>";
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"not a TIFF", {text.begin(), text.end()}},
        {"truncated", truncated},
        {"64 x 64", encodeFloatTiff(std::vector<float>(64 * 64, 100.f), 64, 64)},
        {"65 x 64", encodeFloatTiff(std::vector<float>(65 * 64, 100.f), 65, 64)},
        {"66 x 66", encodeFloatTiff(std::vector<float>(66 * 66, 100.f), 66, 66)},
    };
    for (const auto& c : cases) {
        const auto h = TIFFUtility::processTiff(c.bytes, 65, "terrain tile 12/2130/1460");
        EXPECT_FALSE(h.ok()) << c.name;
        EXPECT_EQ(h.error().source, "terrain tile 12/2130/1460") << c.name;
        EXPECT_NE(h.error().message.find("terrain tile 12/2130/1460"), std::string::npos)
            << c.name << ": " << h.error().message;
    }
}

using ElevationProcessor = TerrainFixture;

TEST_F(ElevationProcessor, ADownloadedTileIsRaisedByItsHeights) {
    KaltoTileInfo* t = makeTile(2130, 1460, 12);
    EXPECT_FALSE(t->kaltoElevationDisplay->isElevationLoaded());
    startDownloads();
    answer(*t->tileCoord, vtest::encodeTerrainTiff(*t->tileCoord));
    h.step(2); // the answer arrives, then becomes a mesh
    ASSERT_TRUE(t->kaltoElevationDisplay->isElevationLoaded());

    const TileBounds b = TileUtils::getGoogleTileBounds(*t->tileCoord);
    const std::vector<float> samples = vtest::terrainSamples(*t->tileCoord);
    EXPECT_EQ(corner(t), KaltoCoordinatesConverter::geodeticLatLng2Cartesian(b.southLat, b.westLong));
    for (int j = 0; j < kN; j += 8)
        for (int i = 0; i < kN; i += 8) {
            const std::size_t a = static_cast<std::size_t>(i + j * kN);
            const double lat = b.southLat + (b.northLat - b.southLat) * i / (kN - 1);
            const double lon = b.westLong + (b.eastLong - b.westLong) * j / (kN - 1);
            const Vector3d ground = KaltoCoordinatesConverter::geodeticLatLng2Cartesian(lat, lon);
            // The file's row r = kN - 1 - i holds the sample of row i.
            const float want = samples[static_cast<std::size_t>((kN - 1 - i) * kN + j)];
            EXPECT_NEAR(glm::length(globePoint(t, a)) - glm::length(ground), want, 0.05) << i << "," << j;
        }
}

// A zoom-7 tile is never downloaded: it gets the bare grid of n x n vertices all the same.
TEST_F(ElevationProcessor, ATileNeverDownloadedGetsTheBareGrid) {
    KaltoTileInfo* t = makeTile(66, 45, 7);
    h.step(2);
    EXPECT_TRUE(transport->sent.empty());
    EXPECT_TRUE(isBareGrid(t));
    EXPECT_EQ(vertices(t).size(), static_cast<std::size_t>(kN * kN));
}

// Bodies and answers that cannot be used leave the tile on the ellipsoid, loaded, so that its
// siblings can show; a body that is no terrain, or holds samples that are no numbers, is named in
// the log.
TEST_F(ElevationProcessor, UnusableAnswersGiveTheBareGrid) {
    const std::vector<std::uint8_t> good = vtest::encodeTerrainTiff(GoogleTile(0, 0, 12));
    const std::string html = "<html>Service unavailable</html>";
    const struct {
        const char* name;
        long status; // 0: a 200 answer with the body
        std::vector<std::uint8_t> body;
        bool logged;
    } cases[] = {
        {"404", 404, {}, false},
        {"500", 500, {}, false},
        {"empty body", 0, {}, true},
        {"not a TIFF", 0, {html.begin(), html.end()}, true},
        {"truncated", 0, {good.begin(), good.begin() + static_cast<long>(good.size() / 3)}, true},
        {"64 x 64", 0, encodeFloatTiff(std::vector<float>(64 * 64, 500.f), 64, 64), true},
        {"65 x 64", 0, encodeFloatTiff(std::vector<float>(65 * 64, 500.f), 65, 64), true},
        {"every sample NaN", 0, encodeFloatTiff(std::vector<float>(65 * 65, kNaN), 65, 65), true},
    };
    int x = 2000;
    plat::ThreadPool pool(2);
    // On the main thread alone, then on workers.
    for (const bool background : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (background ? " on a worker" : " on the main thread"));
            g.config->processTerrainTilesInBackground = background;
            vtest::LogCapture log;
            KaltoTileInfo* t = makeTile(x, 1400, 12);
            KaltoTileInfo* sibling = makeTile(x, 1401, 12);
            processor()->setThreadPool(&pool);
            x += 2;
            startDownloads();
            if (c.status)
                answerStatus(*t->tileCoord, c.status);
            else
                answer(*t->tileCoord, c.body);
            answer(*sibling->tileCoord, vtest::encodeTerrainTiff(*sibling->tileCoord));
            for (int k = 0; k < 4; ++k) { // the answers arrive, then one grid per frame
                h.step();
                pool.waitIdle();
            }
            EXPECT_TRUE(isBareGrid(t));
            EXPECT_TRUE(sibling->kaltoElevationDisplay->isElevationLoaded());
            EXPECT_FALSE(isBareGrid(sibling));
            const std::string name = "terrain tile 12/" + std::to_string(t->tileCoord->x) + "/1400";
            EXPECT_EQ(log.contains(name), c.logged) << name;
        }
}

// A NaN inside an otherwise good tile lies on the ellipsoid; the rest of the tile keeps its relief.
TEST_F(ElevationProcessor, NaNSamplesLieOnTheEllipsoid) {
    KaltoTileInfo* t = makeTile(2130, 1460, 12);
    std::vector<float> samples(kN * kN, 800.f);
    samples[0] = kNaN; // north-west corner: row kN - 1, column 0
    startDownloads();
    answer(*t->tileCoord, encodeFloatTiff(samples, kN, kN));
    h.step(2);
    ASSERT_TRUE(t->kaltoElevationDisplay->isElevationLoaded());
    const KaltoEllipsoid::Grid bare = KaltoEllipsoid::computeEllispoidVertices(*t->tileCoord, kN, 1.f);
    auto heightAt = [&](std::size_t a) {
        return glm::length(globePoint(t, a)) - glm::length(bare.southWestCorner + Vector3d(bare.vertices[a]));
    };
    EXPECT_NEAR(heightAt(kN - 1), 0, 0.05);
    EXPECT_NEAR(heightAt(0), 800, 0.05);
    EXPECT_NEAR(heightAt(kN * kN - 1), 800, 0.05);
    for (const plat::Vector3& v : vertices(t))
        ASSERT_TRUE(std::isfinite(v.x + v.y + v.z));
}

// Neighbouring downloads share their edge samples, so the meshes meet: east and north neighbours.
TEST_F(ElevationProcessor, NeighbouringTilesMeetAtTheirEdges) {
    KaltoTileInfo* here = makeTile(2130, 1460, 12);
    KaltoTileInfo* east = makeTile(2131, 1460, 12);
    KaltoTileInfo* north = makeTile(2130, 1459, 12);
    startDownloads();
    for (KaltoTileInfo* t : {here, east, north})
        answer(*t->tileCoord, vtest::encodeTerrainTiff(*t->tileCoord));
    h.step(4); // one frame for the answers to arrive, then one tile per frame
    for (KaltoTileInfo* t : {here, east, north})
        ASSERT_TRUE(t->kaltoElevationDisplay->isElevationLoaded());
    const auto n = static_cast<std::size_t>(kN);
    for (std::size_t k = 0; k < n; ++k) {
        // Centimetres: the vertices are single-precision offsets from different corners.
        EXPECT_NEAR(glm::distance(globePoint(here, k + (n - 1) * n), globePoint(east, k)), 0, 0.02) << k;
        EXPECT_NEAR(glm::distance(globePoint(here, (n - 1) + k * n), globePoint(north, k * n)), 0, 0.02) << k;
    }
}

// Three results that arrive in one frame are taken over three frames, the last arrived first.
TEST_F(ElevationProcessor, OneResultPerFrameNewestFirst) {
    KaltoTileInfo* a = makeTile(2130, 1460, 12);
    KaltoTileInfo* b = makeTile(2131, 1460, 12);
    KaltoTileInfo* c = makeTile(2132, 1460, 12);
    startDownloads();
    for (KaltoTileInfo* t : {a, b, c})
        answer(*t->tileCoord, vtest::encodeTerrainTiff(*t->tileCoord));
    processor()->allowedElevationDisplayPerFrame = 0; // the results arrive and wait
    h.step();
    std::vector<KaltoTileInfo*> arrived;
    for (const auto& r : processor()->elevationQueue)
        for (KaltoTileInfo* t : {a, b, c})
            if (r->TileCoord == t->tileCoord) arrived.push_back(t);
    ASSERT_EQ(arrived.size(), 3u);
    processor()->allowedElevationDisplayPerFrame = 1;
    auto loaded = [](KaltoTileInfo* t) { return t->kaltoElevationDisplay->isElevationLoaded(); };
    h.step();
    EXPECT_TRUE(loaded(arrived[2]));
    EXPECT_FALSE(loaded(arrived[1]));
    EXPECT_FALSE(loaded(arrived[0]));
    h.step();
    EXPECT_TRUE(loaded(arrived[1]));
    EXPECT_FALSE(loaded(arrived[0]));
    h.step();
    EXPECT_TRUE(loaded(arrived[0]));
    EXPECT_TRUE(processor()->elevationQueue.empty());

    processor()->allowedElevationDisplayPerFrame = 2;
    KaltoTileInfo* d = makeTile(2133, 1460, 12);
    KaltoTileInfo* e = makeTile(2134, 1460, 12);
    startDownloads();
    for (KaltoTileInfo* t : {d, e})
        answer(*t->tileCoord, vtest::encodeTerrainTiff(*t->tileCoord));
    h.step(2);
    EXPECT_TRUE(loaded(d) && loaded(e));
}

// Results for tiles that no longer want them are dropped: the request was aborted, the tile object
// is gone, or it now serves another use of the same tile (another id object, equal numbers).
TEST_F(ElevationProcessor, ResultsForTilesThatMovedOnAreDropped) {
    struct Case {
        const char* name;
        std::function<void(TerrainFixture&, KaltoTileInfo*)> change;
    };
    const Case cases[] = {
        {"disposed request",
         [](TerrainFixture&, KaltoTileInfo* t) { t->kaltoElevationDisplay->elevRequest->isDisposed = true; }},
        {"new id object",
         [](TerrainFixture&, KaltoTileInfo* t) {
             t->tileCoord = std::make_shared<GoogleTile>(*t->tileCoord);
         }},
        {"tile destroyed",
         [](TerrainFixture&, KaltoTileInfo* t) { plat::world().destroyImmediate(&t->sceneObject()); }},
    };
    int x = 2100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KaltoTileInfo* t = makeTile(x++, 1460, 12);
        plat::Handle<KaltoTileInfo> alive(t);
        const std::vector<plat::Vector3> before = vertices(t);
        startDownloads();
        answer(*t->tileCoord, vtest::encodeTerrainTiff(*t->tileCoord));
        processor()->allowedElevationDisplayPerFrame = 0; // the result arrives and waits
        h.step();
        ASSERT_EQ(processor()->elevationQueue.size(), 1u);
        c.change(*this, t);
        processor()->allowedElevationDisplayPerFrame = 1;
        h.step();
        EXPECT_TRUE(processor()->elevationQueue.empty());
        if (KaltoTileInfo* still = alive.get()) {
            EXPECT_FALSE(still->kaltoElevationDisplay->isElevationLoaded());
            EXPECT_EQ(vertices(still), before);
        }
    }
}

// With the worker path the grid is built off the main thread and applied in a later frame; a tile
// recycled meanwhile ignores it.
TEST_F(ElevationProcessor, GridsBuiltOnAWorkerAreCheckedAgainBeforeTheyApply) {
    g.config->processTerrainTilesInBackground = true;
    plat::ThreadPool pool(1);
    KaltoTileInfo* keep = makeTile(2130, 1460, 12);
    KaltoTileInfo* recycled = makeTile(2131, 1460, 12);
    processor()->setThreadPool(&pool);
    startDownloads();
    // The worker is held until both grids have been started.
    std::promise<void> gate;
    pool.submit([f = gate.get_future().share()] { f.wait(); });
    answer(*keep->tileCoord, vtest::encodeTerrainTiff(*keep->tileCoord));
    answer(*recycled->tileCoord, vtest::encodeTerrainTiff(*recycled->tileCoord));
    processor()->allowedElevationDisplayPerFrame = 2;
    h.step(2);
    EXPECT_EQ(processor()->inFlightCount(), 2u);
    EXPECT_FALSE(keep->kaltoElevationDisplay->isElevationLoaded());

    // The pool hands the same object out again for the same numbers, with a fresh id object.
    const GoogleTile id = *recycled->tileCoord;
    release(recycled);
    KaltoTileInfo* again = makeTile(id.x, id.y, id.z);
    ASSERT_EQ(again, recycled);
    gate.set_value();
    pool.waitIdle();
    h.step();
    EXPECT_EQ(processor()->inFlightCount(), 0u);
    EXPECT_TRUE(keep->kaltoElevationDisplay->isElevationLoaded());
    EXPECT_FALSE(isBareGrid(keep));
    EXPECT_FALSE(again->kaltoElevationDisplay->isElevationLoaded()) << "the old use's grid was applied";
}

// On the main thread alone (as while the AR view runs) the grid is applied in the frame it starts.
TEST_F(ElevationProcessor, WithoutTheWorkerPathTheGridAppliesAtOnce) {
    g.config->processTerrainTilesInBackground = false;
    KaltoTileInfo* t = makeTile(2130, 1460, 12);
    startDownloads();
    answer(*t->tileCoord, vtest::encodeTerrainTiff(*t->tileCoord));
    processor()->allowedElevationDisplayPerFrame = 0; // the result arrives and waits
    h.step();
    ASSERT_EQ(processor()->elevationQueue.size(), 1u);
    processor()->processQueue();
    EXPECT_TRUE(t->kaltoElevationDisplay->isElevationLoaded());
    EXPECT_EQ(processor()->inFlightCount(), 0u);
}

// Terrarium PNG tiles: decoded on the main thread, heights (R * 256 + G) + B / 256 - 32768.
TEST_F(ElevationProcessor, TerrariumTilesAreDecodedFromPng) {
    processor()->processTiffImages = false;
    KaltoTileInfo* t = makeTile(2130, 1460, 12);
    plat::Image img(kN, kN, plat::PixelFormat::RGBA8);
    for (int y = 0; y < kN; ++y)
        for (int x = 0; x < kN; ++x) {
            std::uint8_t* p = img.row(y) + 4 * x;
            // 32768 + 1000 m, the north-west pixel 32768 + 2000.5 m.
            const bool nw = x == 0 && y == 0;
            p[0] = 128 + (nw ? 7 : 3);
            p[1] = nw ? 208 : 232;
            p[2] = nw ? 128 : 0;
            p[3] = 255;
        }
    const auto png = plat::encodePng(img);
    ASSERT_TRUE(png.ok());
    startDownloads();
    answer(*t->tileCoord, *png);
    h.step(2);
    ASSERT_TRUE(t->kaltoElevationDisplay->isElevationLoaded());
    const KaltoEllipsoid::Grid bare = KaltoEllipsoid::computeEllispoidVertices(*t->tileCoord, kN, 1.f);
    auto heightAt = [&](std::size_t a) {
        return glm::length(globePoint(t, a)) - glm::length(bare.southWestCorner + Vector3d(bare.vertices[a]));
    };
    EXPECT_NEAR(heightAt(0), 1000, 0.05);
    EXPECT_NEAR(heightAt(kN - 1), 2000.5, 0.05); // column 0, north row
}

} // namespace

namespace {

// A provider whose grid size does not fit the tile meshes (a scene setting gone wrong) still gives
// every tile a mesh of its own size, so the quadtree is not left waiting; the setting is named once.
TEST_F(ElevationProcessor, AGridSizeThatDoesNotFitTheMeshFollowsTheMesh) {
    multi->ElevationResolution = 33;
    vtest::LogCapture log;
    KaltoTileInfo* t = makeTile(2130, 1460, 12);
    KaltoTileInfo* u = makeTile(2131, 1460, 12);
    startDownloads();
    answer(*t->tileCoord, vtest::encodeTerrainTiff(*t->tileCoord));
    answerStatus(*u->tileCoord, 404);
    h.step(3);
    EXPECT_TRUE(t->kaltoElevationDisplay->isElevationLoaded());
    EXPECT_FALSE(isBareGrid(t));
    EXPECT_TRUE(isBareGrid(u));
    int named = 0;
    for (const std::string& line : log.lines())
        if (line.find("asks for a 33x33 grid, its tile mesh has 65x65 vertices") != std::string::npos)
            ++named;
    EXPECT_EQ(named, 1);
}

} // namespace
