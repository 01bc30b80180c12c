// The track library's screen drawn into a headless GL target through the UI renderer: its title,
// the rows' names and the thumbnails the proxy served reach the screen.
#include "tests/support/ResultMatchers.h"
#include "tests/support/render/HeadlessGl.h"
#include "tests/tracks/TrackLibraryFixture.h"

#include "platform/image/Image.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ImGuiUiRenderer.h"
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

constexpr int kWidth = 800, kHeight = 600;

bool shown(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(TrackLibraryRender, TitleRowsAndThumbnailsReachTheScreen) {
    // The world first: the drawing (declared after it) lets go of it first, also when a check stops the test.
    vtest::Library lib;
    VTEST_HEADLESS_GL(target, kWidth, kHeight);
    lib.store(
        {{"walk-2", vtest::day(6, 2)}, {"walk-1", vtest::day(6, 1), false, 9}, {"walk-0", vtest::day(5, 1)}});
    target->attach(lib.harness.world());
    auto ui = std::make_unique<plat::ImGuiUiRenderer>(lib.harness.world());
    lib.menu().DisplayUserTracksList();
    ASSERT_TRUE(lib.loaded());
    const auto rows = lib.rows();
    ASSERT_EQ(rows.size(), 3u);
    auto* thumb = rows[0]->getComponentInChildren<VL_LazyLoadedImage>(true);
    ASSERT_TRUE(lib.pump([&] { return thumb->shownPicture() != nullptr; }));
    for (int i = 0; i < 3; ++i)
        lib.run->frame();

    const auto& texts = ui->lastTexts();
    EXPECT_TRUE(shown(texts, plat::LocalizationManager::instance().getTranslation("UserTracks/WindowTitle")));
    for (const char* name : {"name walk-2", "name walk-1", "name walk-0"})
        EXPECT_TRUE(shown(texts, name)) << name;

    plat::Image shot;
    ASSERT_TRUE(target->readPixels(shot));
    auto* picture = thumb->image.get();
    const auto corners = picture->rectTransform().worldCorners();
    const plat::Vector3 centre = (corners[0] + corners[2]) * 0.5f;
    const auto at = picture->canvas()->worldToScreenPoint(centre);
    ASSERT_TRUE(at.has_value());
    const auto c = vtest::TrackThumbnails::colourOf("walk-2");
    EXPECT_TRUE(vtest::near(vtest::pixelAt(shot, static_cast<int>(at->x), static_cast<int>(at->y)),
                            {c[0] / 255.f, c[1] / 255.f, c[2] / 255.f, 1}, 0.03f))
        << vtest::describe(vtest::pixelAt(shot, static_cast<int>(at->x), static_cast<int>(at->y)));
    EXPECT_THAT(target->saveScreenshot(std::filesystem::path(VALLORA_RENDER_SHOT_DIR) / "track-library.png"),
                vtest::IsOk());
}

} // namespace
