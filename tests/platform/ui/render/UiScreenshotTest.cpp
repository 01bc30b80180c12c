#include "platform/image/ImageCodec.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ImGuiUiRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/LineChart.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/support/ResultMatchers.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/render/HeadlessGl.h"
#include "tests/support/render/RenderScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace plat;

namespace {

const Color kBackground{0.1f, 0.1f, 0.1f, 1};
const Color kPanel{0.92f, 0.92f, 0.92f, 1};
const Color kButton{0.1f, 0.3f, 0.9f, 1};
const Color kInk{0, 0, 0, 1};
const Color kWhite{1, 1, 1, 1};

// Pixels within [x0, x1) x [y0, y1) (bottom-left origin) that differ from `base`.
int countDiffering(const Image& img, int x0, int y0, int x1, int y1, const Color& base) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (!vtest::near(vtest::pixelAt(img, x, y), base, 0.1f)) ++n;
    return n;
}

// Rows of [x0, x1) x [y0, y1) that hold a pixel differing from `base`, as (lowest, highest); (-1, -1)
// without any.
std::pair<int, int> inkRows(const Image& img, int x0, int y0, int x1, int y1, const Color& base) {
    int lo = -1, hi = -1;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (!vtest::near(vtest::pixelAt(img, x, y), base, 0.1f)) {
                if (lo < 0) lo = y;
                hi = y;
                break;
            }
    return {lo, hi};
}

class UiScreenshotTest : public ::testing::Test {
protected:
    void TearDown() override {
        renderer.reset(); // its GL objects go while the context still exists
        if (target) target->detach();
    }

    // A panel, a text with a per cent sign and accented letters, and a button with a label.
    void buildSample() {
        Camera* cam = vtest::addCamera("Main Camera", {0, 0, 0});
        cam->setClearFlags(CameraClearFlags::SolidColor);
        cam->setBackgroundColor(kBackground);

        SceneObject* c = SceneObject::create("SampleCanvas");
        c->setLayer(layers::UI);
        c->addComponent<Canvas>();
        auto* root = c->getComponent<RectTransform>();

        RectTransform* panel = createUiObject("Panel", root);
        panel->setAnchors({0, 0}, {1, 1});
        panel->setSizeDelta({-40, -40}); // (20, 20)-(300, 220)
        panel->sceneObject().addComponent<ui::Image>()->setColor(kPanel);

        textRt = createUiObject("Message", panel);
        textRt->setAnchors({0, 1}, {1, 1});
        textRt->setPivot({0.5f, 1});
        textRt->setAnchoredPosition({0, -10});
        textRt->setSizeDelta({-20, 40}); // (30, 170)-(290, 210)
        message = textRt->sceneObject().addComponent<ui::Text>("Crête à 100 % — Zürich");
        message->setFontSize(24);
        message->setColor(kInk);

        RectTransform* btn = createUiObject("OkButton", panel);
        btn->setAnchors({0.5f, 0}, {0.5f, 0});
        btn->setPivot({0.5f, 0});
        btn->setAnchoredPosition({0, 20});
        btn->setSizeDelta({120, 50}); // (100, 40)-(220, 90)
        btn->sceneObject().addComponent<ui::Image>()->setColor(kButton);
        btn->sceneObject().addComponent<ui::Button>();
        RectTransform* label = createUiObject("Label", btn);
        label->setAnchors({0, 0}, {1, 1});
        label->setSizeDelta({0, 0});
        auto* t = label->sceneObject().addComponent<ui::Text>("OK");
        t->setFontSize(28);
        t->setColor(kWhite);
        t->setAlignment(ui::TextAnchor::MiddleCenter);
    }

    Image frame() {
        Image img;
        EXPECT_TRUE(target->readPixels(img));
        return img;
    }

    vtest::SceneHarness h;
    std::unique_ptr<HeadlessTarget> target;
    std::unique_ptr<ImGuiUiRenderer> renderer;
    RectTransform* textRt = nullptr;
    ui::Text* message = nullptr;
};

} // namespace

TEST_F(UiScreenshotTest, SampleCanvasShowsItsTextAndItsButton) {
    VTEST_HEADLESS_GL(t, 320, 240);
    target = std::move(t);
    target->attach(h.world());
    ImGuiUiRenderer::Options options;
    options.caretBlinkSeconds = 0;
    renderer = std::make_unique<ImGuiUiRenderer>(h.world(), options);
    ASSERT_TRUE(renderer->fontLoaded());
    buildSample();
    h.step();
    Image img = frame();
    ASSERT_EQ(img.width, 320);

    std::filesystem::path shot = std::filesystem::path(VALLORA_UI_SHOT_DIR) / "ui-sample.png";
    ASSERT_THAT(target->saveScreenshot(shot), vtest::IsOk());

    // Background outside the panel, the panel's colour inside it.
    EXPECT_TRUE(vtest::near(vtest::pixelAt(img, 5, 5), kBackground))
        << vtest::describe(vtest::pixelAt(img, 5, 5));
    EXPECT_TRUE(vtest::near(vtest::pixelAt(img, 25, 25), kPanel))
        << vtest::describe(vtest::pixelAt(img, 25, 25));
    // The button's colour at its corners, its white label in the middle.
    EXPECT_TRUE(vtest::near(vtest::pixelAt(img, 103, 43), kButton))
        << vtest::describe(vtest::pixelAt(img, 103, 43));
    EXPECT_TRUE(vtest::near(vtest::pixelAt(img, 217, 87), kButton));
    EXPECT_GT(countDiffering(img, 100, 40, 220, 90, kButton), 60);
    EXPECT_EQ(countDiffering(img, 100, 40, 140, 90, kButton), 0); // the label is centred
    // Ink of the message inside its box, running over most of its width, and none below it.
    const int ink = countDiffering(img, 30, 170, 290, 210, kPanel);
    EXPECT_GT(ink, 300);
    EXPECT_EQ(countDiffering(img, 30, 100, 290, 165, kPanel), 0);
    int rightmost = 0;
    for (int x = 30; x < 290; ++x)
        if (countDiffering(img, x, 170, x + 1, 210, kPanel) > 0) rightmost = x;
    EXPECT_GT(rightmost, 200);

    // Without the text the box is empty: what was there was the text.
    message->setText("");
    h.step();
    EXPECT_EQ(countDiffering(frame(), 30, 170, 290, 210, kPanel), 0);
}

// Accented letters are glyphs of their own: "ê" carries its accent above the top of "e", and differs
// from the "?" that stands in for letters the font lacks.
TEST_F(UiScreenshotTest, AccentedLettersHaveTheirOwnGlyphs) {
    VTEST_HEADLESS_GL(t, 320, 240);
    target = std::move(t);
    target->attach(h.world());
    renderer = std::make_unique<ImGuiUiRenderer>(h.world());
    buildSample();
    message->setFontSize(36);
    message->setAlignment(ui::TextAnchor::MiddleCenter);
    auto rowsOf = [&](const char* s) {
        message->setText(s);
        h.step();
        return inkRows(frame(), 30, 150, 290, 215, kPanel); // inside the panel
    };
    auto e = rowsOf("e");
    auto eCirc = rowsOf("\xC3\xAA");
    ASSERT_GE(e.first, 0);
    EXPECT_EQ(eCirc.first, e.first);       // same baseline
    EXPECT_GT(eCirc.second, e.second + 3); // the accent
    message->setText("\xC3\xAA");
    h.step();
    Image a = frame();
    message->setText("?");
    h.step();
    Image b = frame();
    EXPECT_NE(a.pixels, b.pixels);
}

// A sprite's top row is drawn at the top of its element, its left column on the left.
TEST_F(UiScreenshotTest, SpriteKeepsItsOrientation) {
    VTEST_HEADLESS_GL(t, 320, 240);
    target = std::move(t);
    target->attach(h.world());
    renderer = std::make_unique<ImGuiUiRenderer>(h.world());
    buildSample();
    auto tex = std::make_shared<SpriteTexture>();
    tex->width = tex->height = 2;
    tex->rgba = {255, 0, 0,   255, 0,   255, 0,   255,  // top row: red, green
                 0,   0, 255, 255, 255, 255, 255, 255}; // bottom row: blue, white
    RectTransform* pic = createUiObject("Picture", textRt->parentRectTransform());
    pic->setAnchors({0, 0}, {0, 0});
    pic->setPivot({0, 0});
    pic->setAnchoredPosition({220, 110}); // (240, 130)-(280, 170) on the screen
    pic->setSizeDelta({40, 40});
    pic->sceneObject().addComponent<ui::Image>()->setSprite(Sprite::create(tex));
    h.step();
    Image img = frame();
    const std::pair<std::pair<int, int>, Color> expect[] = {{{250, 140}, {0, 0, 1, 1}},
                                                            {{270, 140}, {1, 1, 1, 1}},
                                                            {{250, 160}, {1, 0, 0, 1}},
                                                            {{270, 160}, {0, 1, 0, 1}}};
    for (auto& [xy, colour] : expect) {
        Color got = vtest::pixelAt(img, xy.first, xy.second);
        EXPECT_TRUE(vtest::near(got, colour, 0.05f))
            << "at (" << xy.first << ", " << xy.second << ") got " << vtest::describe(got);
    }
    EXPECT_EQ(renderer->lastStats().images, 1);
}

// A chart draws its line inside its rectangle, rising where its values rise, and keeps its place in
// the drawing order: a panel drawn after it covers it.
TEST_F(UiScreenshotTest, ChartLinesStayInTheirRectangleAndUnderLaterElements) {
    VTEST_HEADLESS_GL(t, 320, 240);
    target = std::move(t);
    target->attach(h.world());
    renderer = std::make_unique<ImGuiUiRenderer>(h.world());
    buildSample();
    RectTransform* panel = textRt->parentRectTransform();
    auto place = [&](const char* name, float x, float w) {
        RectTransform* rt = createUiObject(name, panel);
        rt->setAnchors({0, 0}, {0, 0});
        rt->setPivot({0, 0});
        rt->setAnchoredPosition({x, 80});
        rt->setSizeDelta({w, 60});
        return rt;
    };
    auto* chart =
        place("AltitudeGraph", 20, 240)->sceneObject().addComponent<LineChart>(); // (40, 100)-(280, 160)
    chart->setColor({0.8f, 0.1f, 0.1f, 1});
    std::vector<ChartPoint> rising;
    for (int i = 0; i <= 20; ++i)
        rising.push_back({static_cast<float>(i), 1000.f + 25.f * static_cast<float>(i)});
    chart->addPoints("Altitude", rising);
    h.step();
    Image img = frame();
    ASSERT_THAT(target->saveScreenshot(std::filesystem::path(VALLORA_UI_SHOT_DIR) / "ui-chart.png"),
                vtest::IsOk());
    EXPECT_EQ(renderer->lastStats().charts, 1);
    EXPECT_GT(countDiffering(img, 40, 100, 280, 160, kPanel), 200);
    // Nothing of it outside its rectangle, between the button and the message.
    EXPECT_EQ(countDiffering(img, 22, 92, 38, 168, kPanel), 0);
    EXPECT_EQ(countDiffering(img, 282, 92, 298, 168, kPanel), 0);
    EXPECT_EQ(countDiffering(img, 40, 92, 280, 99, kPanel), 0);
    EXPECT_EQ(countDiffering(img, 40, 161, 280, 168, kPanel), 0);
    // Low on the left, high on the right.
    EXPECT_LT(inkRows(img, 40, 100, 60, 160, kPanel).second, 120);
    EXPECT_GT(inkRows(img, 260, 100, 280, 160, kPanel).first, 140);

    place("Cover", 140, 120)
        ->sceneObject()
        .addComponent<ui::Image>()
        ->setColor(kButton); // (160, 100)-(280, 160)
    h.step();
    img = frame();
    EXPECT_EQ(countDiffering(img, 162, 102, 278, 158, kButton), 0);
    EXPECT_GT(countDiffering(img, 40, 100, 158, 160, kPanel), 100);
}
