// User tracks drawn on the globe of the "Map" scene through its feature lines: one line per GUID,
// palette colours, smoothing unless asked not to, and the map's clear button that follows what is
// drawn.
#include "app/scenes/MapScene.h"
#include "layers/features/ConstantThicknessLineRenderer.h"
#include "layers/features/KaltoLine.h"
#include "layers/features/KaltoMapFeaturesService.h"
#include "platform/core/Layers.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ThreadPool.h"
#include "platform/render/Material.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Shader.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tracks/SorvinUserTracksVisualisationManager.h"
#include "tracks/VL_ClearMapBtnScript.h"
#include "tracks/VL_ColorArray.h"
#include "tracks/VL_UserTrack.h"
#include "tracks/Vallora_trackfilteringTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

// Three distinct colours, so a drawn line's colour can be matched to one palette entry.
const plat::Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};

// Loads the whole map scene for each test. Members are destroyed in reverse order after the
// destructor body, so the backend is detached while both it and the world are still alive, and the
// data folder goes last.
struct TracksOnTheGlobe : ::testing::Test {
    vtest::TempDataFolder folder;
    vtest::SceneHarness h;
    plat::NullRenderBackend backend;
    SorvinUserTracksVisualisationManager* manager = nullptr;
    VL_ColorArray* palette = nullptr;

    // Preferences and render settings are process-wide, so they are reset before the scene loads
    // and can read them. The backend is attached before loading too.
    TracksOnTheGlobe() {
        plat::Preferences::resetForTests();
        plat::RenderSettings::reset();
        vallora::registerMapScene();
        h.world().screen().width = 640;
        h.world().screen().height = 480;
        plat::RenderSystem::attachBackend(h.world(), backend);
        h.world().loadScene(vallora::kMapScene);
        // Several rounds, because work finished on the pool may need a further frame to reach the
        // scene.
        for (int i = 0; i < 3; ++i) {
            h.step();
            plat::ThreadPool::shared().waitIdle();
        }
        manager = SorvinUserTracksVisualisationManager::Instance();
        palette = VL_ColorArray::Instance();
    }
    ~TracksOnTheGlobe() override {
        plat::RenderSystem::detachBackend(h.world());
        plat::Preferences::resetForTests();
        plat::RenderSettings::reset();
        plat::Shader::clearGlobals();
    }
    // Fatal assertions need a function returning void, so these checks cannot sit in the
    // constructor. If one fails the test body is not run, which keeps it from using a missing
    // manager or palette.
    void SetUp() override {
        // The scene's own, once each, with the scene's palette.
        ASSERT_EQ(h.world().findObjectsOfType<SorvinUserTracksVisualisationManager>(true).size(), 1u);
        ASSERT_EQ(h.world().findObjectsOfType<VL_ColorArray>(true).size(), 1u);
        ASSERT_GE(palette->colors.size(), 3u);
        palette->colors = {kRed, kGreen, kBlue};
        // A fixed seed makes the colour draws repeatable from run to run.
        palette->seed(7);
    }

    // A wiggly walk of n points with its own GUID.
    static std::shared_ptr<VL_UserTrack> track(const std::string& guid, int n = 30) {
        // The zigzag is larger than the step between points: latitudes run 45.899, 45.9015, 45.900
        // and so on. Smoothing therefore has something clear to remove.
        auto points = std::make_shared<VL_LocationList>();
        for (int i = 0; i < n; ++i) {
            const float wiggle = (i % 2 ? 1.f : -1.f) * 0.001f;
            points->push_back(std::make_shared<VL_Location>(45.9f + 0.0005f * static_cast<float>(i) + wiggle,
                                                            6.8f + 0.0005f * static_cast<float>(i),
                                                            2000.f + 10.f * static_cast<float>(i % 3)));
        }
        auto t = std::make_shared<VL_UserTrack>(points);
        t->GUID = guid;
        return t;
    }

    // Lines still on the map after the frame's deferred destroys.
    std::size_t linesOnMap() {
        // Counting costs a frame: a destroyed line would still be found until the frame ends.
        h.step();
        return h.world().findObjectsOfType<KaltoLine>().size();
    }
};

TEST_F(TracksOnTheGlobe, ATrackIsDrawnOncePerGuid) {
    const std::size_t before = linesOnMap(); // the map's own lines
    auto a = track("a");
    manager->addTrack(a, false);
    // A copy of the handle, not a reference to the member: it goes on naming the first line after
    // the record has been given another, and turns false once that line is destroyed.
    plat::Handle<KaltoLine> first = a->kaltoLine;
    ASSERT_TRUE(first);
    EXPECT_EQ(linesOnMap(), before + 1);

    manager->addTrack(a, false); // the same record again: the first line goes before the second comes
    EXPECT_EQ(linesOnMap(), before + 1);
    EXPECT_FALSE(first);
    ASSERT_TRUE(a->kaltoLine);

    // Identity goes by GUID and not by object: the new record takes the place of the old one, and
    // the old one loses its line.
    auto sameGuid = track("a"); // another record of the same track, as a second read gives
    manager->addTrack(sameGuid, false);
    auto b = track("b");
    manager->addTrack(b, true);
    EXPECT_EQ(linesOnMap(), before + 2);
    // The entry for "a" was taken out and added again before "b" arrived, so the newer record
    // comes first.
    ASSERT_EQ(manager->loadedTracks.size(), 2u);
    EXPECT_EQ(manager->loadedTracks[0], sameGuid);
    EXPECT_EQ(manager->loadedTracks[1], b);
    EXPECT_FALSE(a->kaltoLine);
    EXPECT_TRUE(manager->isTrackLoadedOnMap("a"));
    EXPECT_FALSE(manager->isTrackLoadedOnMap("c"));
    EXPECT_TRUE(manager->anyTrackLoaded());

    manager->removeTrack("c"); // nothing has it
    EXPECT_EQ(manager->loadedTracks.size(), 2u);
    manager->removeTrack("a");
    EXPECT_FALSE(sameGuid->kaltoLine);
    EXPECT_FALSE(manager->isTrackLoadedOnMap("a"));
    EXPECT_EQ(linesOnMap(), before + 1);
    manager->clearMap();
    EXPECT_FALSE(manager->anyTrackLoaded());
    EXPECT_FALSE(b->kaltoLine);
    EXPECT_EQ(linesOnMap(), before);
    // A null record is ignored, leaving the manager empty.
    manager->addTrack(nullptr, false);
    EXPECT_FALSE(manager->anyTrackLoaded());
}

// The second argument of addTrack asks for the raw points. Both lines are then checked for the
// same width, layer and palette colours.
TEST_F(TracksOnTheGlobe, LinesAreSmoothedUnlessAskedNotToAndDrawnThroughTheTerrain) {
    auto smooth = track("smooth");
    auto raw = track("raw");
    manager->addTrack(smooth, false);
    manager->addTrack(raw, true);
    h.step();
    // This compares pointers: the raw line uses the record's own list, with no copy made.
    EXPECT_EQ(raw->kaltoLine->getTrackPoints(), raw->TrackPoints);
    const auto& drawn = *smooth->kaltoLine->getTrackPoints();
    // The same smoothing call with the same window of 10 gives the reference, so the latitudes can
    // be compared exactly. The line must hold a list of its own, not the one in the record.
    const auto expected = Vallora_trackfilteringTools::getSmoothedTrack(smooth->TrackPoints, 10);
    ASSERT_NE(smooth->kaltoLine->getTrackPoints(), smooth->TrackPoints);
    ASSERT_EQ(drawn.size(), expected->size());
    for (std::size_t i = 0; i < drawn.size(); ++i)
        EXPECT_EQ(drawn[i]->lat, (*expected)[i]->lat) << i;
    // Point 12 of 30 is well inside the track, away from the ends where a smoothing window has
    // fewer neighbours.
    EXPECT_NE(drawn[12]->lat, (*smooth->TrackPoints)[12]->lat); // the wiggle is gone

    for (const auto& t : {smooth, raw}) {
        KaltoLine& line = *t->kaltoLine;
        ASSERT_TRUE(line.lineRenderer);
        EXPECT_FLOAT_EQ(line.lineRenderer->material->getFloat("_LineWidth"), 0.38f);
        EXPECT_EQ(line.lineRenderer->meshLayer, plat::layerFromName("DepthSeeTroughTerrainLayer"));
        const plat::Color c = line.getColor();
        EXPECT_TRUE(c == kRed || c == kGreen || c == kBlue);
    }
    EXPECT_FALSE(smooth->kaltoLine->getColor() == raw->kaltoLine->getColor()); // never twice in a row
}

TEST_F(TracksOnTheGlobe, ThePaletteNeverRepeatsItsLastEntryAndCopesWithOneOrNoColour) {
    std::set<int> seen;
    // The index of the last colour drawn, with -1 meaning that none has been drawn yet.
    int last = palette->lastColorIndex;
    EXPECT_EQ(last, -1);
    for (int i = 0; i < 300; ++i) {
        const plat::Color c = palette->getRandomColor();
        // Fatal, like the range check below, so a bad index stops the loop before it is used on
        // the colour list.
        ASSERT_NE(palette->lastColorIndex, last);
        last = palette->lastColorIndex;
        ASSERT_TRUE(last >= 0 && last < 3);
        EXPECT_TRUE(c == palette->colors[static_cast<std::size_t>(last)]);
        seen.insert(last);
    }
    // With 300 draws each of the three entries must turn up, so avoiding the last one does not
    // shut out another.
    EXPECT_EQ(seen.size(), 3u);

    struct Case {
        const char* name;
        std::vector<plat::Color> colors;
        plat::Color want;
        int errors; // "No colors available!" lines for two tracks
    };
    // One colour cannot avoid repeating itself, so both tracks get it without an error. An empty
    // palette gives white and logs one error for each track drawn, hence 2.
    for (const Case& k : {Case{"one colour", {kGreen}, kGreen, 0}, Case{"none", {}, {1, 1, 1, 1}, 2}}) {
        SCOPED_TRACE(k.name);
        manager->clearMap();
        palette->colors = k.colors;
        // Back to the starting value, so the check after drawing shows that neither case records
        // an index.
        palette->lastColorIndex = -1;
        // Made inside the loop, so the count covers this case's lines and not those of the case
        // before.
        vtest::LogCapture log;
        auto a = track("a"), b = track("b");
        manager->addTrack(a, false);
        manager->addTrack(b, false);
        EXPECT_TRUE(a->kaltoLine->getColor() == k.want);
        EXPECT_TRUE(b->kaltoLine->getColor() == k.want);
        EXPECT_EQ(palette->lastColorIndex, -1);
        int errors = 0;
        for (const std::string& line : log.lines())
            if (line.find("No colors available!") != std::string::npos) ++errors;
        EXPECT_EQ(errors, k.errors);
    }
}

TEST_F(TracksOnTheGlobe, TheRecordDrawsAndRemovesItselfThroughTheManager) {
    const std::size_t before = linesOnMap();
    auto shared = track("mine");
    shared->add2KaltoMap();
    ASSERT_TRUE(manager->isTrackLoadedOnMap("mine"));
    EXPECT_NE(shared->kaltoLine->getTrackPoints(), shared->TrackPoints); // smoothed by default
    // Adding the record again with the raw flag replaces its smoothed line, and the manager still
    // holds one entry.
    shared->add2KaltoMap(true);
    EXPECT_EQ(shared->kaltoLine->getTrackPoints(), shared->TrackPoints);
    EXPECT_EQ(manager->loadedTracks.size(), 1u);
    shared->removeFromKaltoMap();
    EXPECT_FALSE(manager->anyTrackLoaded());

    // The manager keeps shared pointers to its tracks, so a record on the stack has nothing to
    // hand over. It is refused with a log message and no line appears.
    VL_UserTrack local(std::make_shared<VL_LocationList>()); // not owned by a shared_ptr
    local.GUID = "local";
    vtest::LogCapture log;
    local.add2KaltoMap();
    EXPECT_FALSE(manager->anyTrackLoaded());
    EXPECT_TRUE(log.contains("cannot be drawn"));
    EXPECT_EQ(linesOnMap(), before);
}

TEST_F(TracksOnTheGlobe, TheMapsClearButtonShowsWhileATrackIsDrawnAndClearsTheMap) {
    auto scripts = h.world().findObjectsOfType<VL_ClearMapBtnScript>();
    ASSERT_EQ(scripts.size(), 1u);
    plat::SceneObject& button = scripts.front()->sceneObject();
    auto* image = button.getComponent<plat::ui::Image>();
    ASSERT_TRUE(image && image->sprite());
    // The script follows the manager frame by frame, so a step is needed before the image's state
    // is read.
    h.step();
    EXPECT_FALSE(image->enabled());
    manager->addTrack(track("a"), false);
    manager->addTrack(track("b"), true);
    h.step();
    EXPECT_TRUE(image->enabled());
    // The press empties the manager at once, whereas the image is hidden in the following frame;
    // hence the check before the step and the one after it.
    button.getComponent<plat::ui::Button>()->press(); // as a tap does
    EXPECT_FALSE(manager->anyTrackLoaded());
    h.step();
    EXPECT_FALSE(image->enabled());
}

} // namespace
