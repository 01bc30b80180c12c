// The activity picker, the track form and its leave box of the real map scene drawn into a headless
// GL target through the UI renderer: their texts reach the screen.
#include "app/Vallora_AppViewManager.h"
#include "platform/core/SceneObject.h"
#include "platform/i18n/LocalizationManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImGuiUiRenderer.h"
#include "tests/support/ResultMatchers.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/app/MapSceneRun.h"
#include "tests/support/render/HeadlessGl.h"
#include "tracks/SorvinUserTrackEditCtrl.h"
#include "tracks/VL_UserTrack.h"
#include "tracks/Vallora_TrackRecordStartCtrl.h"
#include "tracks/Vallora_UserTrackEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
constexpr int kWidth = 900, kHeight = 600;

// Matches whole strings, so a label inside a longer text does not count. The checks below need
// lastTexts() to drop what is no longer drawn: "Hiking" must be missing once the picker is hidden.
bool shows(const plat::ImGuiUiRenderer& ui, const std::string& text) {
    const auto& texts = ui.lastTexts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(TrackScreensRender, ThePickerTheFormAndItsLeaveBoxReachTheScreen) {
    VTEST_HEADLESS_GL(target, kWidth, kHeight);
    vtest::TempDataFolder folder;
    vtest::SceneHarness h;
    vtest::MapSceneRun run(h, vtest::MapSceneRun::closedHost(), kWidth, kHeight);
    target->attach(h.world());
    auto ui = std::make_unique<plat::ImGuiUiRenderer>(h.world());
    const auto& texts = plat::LocalizationManager::instance();

    // The callback ignores the choice, since nothing is picked here and the test only looks at
    // what the open picker draws.
    Vallora_TrackRecordStartCtrl::Instance()->pickActivity([](auto) {});
    run.frame();
    for (const char* name : {"Hiking", "Paragliding", "Other", "Close"})
        EXPECT_TRUE(shows(*ui, name)) << name;
    // Checks that the image was written, not what it looks like. The texts are what the test
    // judges.
    EXPECT_THAT(target->saveScreenshot(fs::path(VALLORA_RENDER_SHOT_DIR) / "activity-picker.png"),
                vtest::IsOk());
    Vallora_TrackRecordStartCtrl::Instance()->hideView();

    auto points = std::make_shared<VL_LocationList>();
    // Three points on one meridian, 0.001 degree of latitude apart: 45.900, 45.901 and 45.902, all
    // with 1000 as the third value.
    for (int i = 0; i < 3; ++i)
        points->push_back(
            std::make_shared<VL_Location>(45.9f + 0.001f * static_cast<float>(i), 6.87f, 1000.f));
    auto track = std::make_shared<VL_UserTrack>(points);
    track->TrackName = "Aiguille ridge";
    Vallora_UserTrackEditor::Instance()->startTrackEdit(track, false);
    run.frame();
    EXPECT_FALSE(shows(*ui, "Hiking"));
    for (const char* text : {"Aiguille ridge", "Public", "Save", "Cancel"})
        EXPECT_TRUE(shows(*ui, text)) << text;
    EXPECT_THAT(target->saveScreenshot(fs::path(VALLORA_RENDER_SHOT_DIR) / "track-form.png"), vtest::IsOk());

    // Cancelling leads to the leave box. Its texts are looked up by their terms, so these two
    // checks follow the translation table, unlike the literal labels above.
    SorvinUserTrackEditCtrl::Instance()->cancel();
    run.frame();
    EXPECT_TRUE(shows(*ui, texts.getTranslation(SorvinUserTrackEditCtrl::kQuitTerm)));
    EXPECT_TRUE(shows(*ui, texts.getTranslation("quitBtn")));
    EXPECT_THAT(target->saveScreenshot(fs::path(VALLORA_RENDER_SHOT_DIR) / "track-form-leave.png"),
                vtest::IsOk());
    // Set-up in reverse: the renderer goes while the target is still attached and the harness
    // world it was built on still lives.
    ui.reset();
    target->detach();
}

} // namespace
