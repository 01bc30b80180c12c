/*
 * Runs the ImGui renderer without a GPU and checks what it drew through its record of the latest
 * frame: the text lines and the counts for each kind of element. A test creates the renderer on
 * the fixture's world, builds a canvas, steps a frame and then reads lastTexts and lastStats.
 * Changes to the UI show up there only after another step.
 */
#include "platform/ui/ImGuiUiRenderer.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UiFixture.h"

using namespace plat;

namespace {

struct ImGuiUiRendererTest : vtest::UiTest {
    ImGuiUiRenderer::Options cpuOnly() {
        ImGuiUiRenderer::Options o;
        o.gpu = false;
        // The caret test steps a single frame after focusing and expects the caret in it, so
        // blinking must not decide the result.
        o.caretBlinkSeconds = 0;
        return o;
    }
    ui::Text* label(RectTransform* parent, const std::string& text, float w, float hgt) {
        RectTransform* rt = createUiObject("Label", parent);
        rt->setSizeDelta({w, hgt});
        auto* t = rt->sceneObject().addComponent<ui::Text>(text);
        t->setFontSize(20);
        return t;
    }
};

} // namespace

// Text from outside is drawn letter for letter: "%s%d" costs the same as any other four letters.
TEST_F(ImGuiUiRendererTest, FormatDirectivesInTextsAreDrawnAsLetters) {
    ImGuiUiRenderer r(h.world(), cpuOnly());
    // Without a font there would be no glyphs, and the vertex counts below would mean nothing.
    ASSERT_TRUE(r.fontLoaded());
    RectTransform* root = canvas("C");
    ui::Text* t = label(root, "abcd", 400, 40);
    h.step();
    EXPECT_EQ(r.lastTexts(), (std::vector<std::string>{"abcd"}));
    // ImGui draws each visible glyph as a quad, so any four letters must cost as many vertices as
    // "abcd".
    const int plain = r.lastStats().vertices;
    EXPECT_GT(plain, 0);
    // In ImGui's formatting calls a percent sign starts a directive, and in widget labels "##"
    // hides what follows; either would change the text or the count. The last string is eight
    // bytes but four letters.
    for (const char* s : {"%s%d", "%n%x", "##ab", "\xC3\xA9\xC3\xA8\xC3\xAA\xC3\xBC"}) { // also "éèêü"
        SCOPED_TRACE(s);
        t->setText(s);
        h.step();
        EXPECT_EQ(r.lastTexts(), (std::vector<std::string>{s}));
        EXPECT_EQ(r.lastStats().vertices, plain);
    }
}

TEST_F(ImGuiUiRendererTest, DrawsImagesTextsAndTheCaretOfTheFocusedField) {
    ImGuiUiRenderer r(h.world(), cpuOnly());
    RectTransform* root = canvas("C");
    RectTransform* panelRt = panel(root, "Panel", 100, 100, 400, 300);
    panelRt->sceneObject().getComponent<ui::Image>()->setColor({0.1f, 0.2f, 0.3f, 1});
    RectTransform* pic = panel(panelRt, "Picture", 10, 10, 64, 64);
    pic->sceneObject().getComponent<ui::Image>()->setSprite(
        Sprite::create(SpriteTexture::solid(4, 4, 255, 0, 0)));
    label(panelRt, "A line that is far too long to fit into one line of this box", 150, 100);
    // Inactive, so it must not add to the rectangle count below.
    panel(panelRt, "Hidden", 0, 0, 10, 10)->sceneObject().setActive(false);
    RectTransform* fieldRt = panel(panelRt, "Field", 10, 200, 300, 40);
    auto* field = fieldRt->sceneObject().addComponent<ui::InputField>();
    field->setTextComponent(label(fieldRt, "", 300, 40));
    h.step();
    const UiDrawStats& s = r.lastStats();
    EXPECT_EQ(s.canvases, 1);
    EXPECT_EQ(s.rects, 2); // panel and field
    // The picture has a sprite and is counted here, while images with a plain colour count as
    // rects.
    EXPECT_EQ(s.images, 1);
    EXPECT_EQ(s.texts, 2);
    EXPECT_EQ(s.carets, 0);
    EXPECT_GE(r.lastTexts().size(), 3u); // the long text wrapped
    // Where the lines break depends on glyph widths, so the lines are joined again and compared as
    // a whole. Empty lines are skipped, as they would add stray spaces.
    std::string joined;
    for (auto& line : r.lastTexts())
        joined += line.empty() ? "" : line + " ";
    EXPECT_EQ(joined, "A line that is far too long to fit into one line of this box ");

    // The field is focused before the text is queued, and the next step delivers the typed text to
    // it and draws both text and caret.
    field->activateInputField();
    h.world().input().addText("Zürich 100%");
    h.step();
    EXPECT_EQ(r.lastStats().carets, 1);
    EXPECT_EQ(r.lastTexts().back(), "Zürich 100%");
}
