/*
 * Draws a world's canvases through an ImGui context of its own. A hook in the UI phase starts an
 * ImGui frame, walks the object tree of the canvases into the draw list of one window, and sends
 * the result to OpenGL when a GPU backend is attached. Sprite textures are uploaded on first use
 * and again when their revision changes; a sprite with a mask is drawn from a copy built on the
 * CPU. Without a GPU the same walk still fills the statistics and the list of texts. The
 * constructor also installs the text measurer, so measuring and drawing share one font.
 */
#include "platform/ui/ImGuiUiRenderer.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LineChart.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RoundedRectangle.h"
#include "platform/ui/Text.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <map>
#include <optional>
#include <unordered_map>

namespace plat {

namespace {

// Latin-1, Latin Extended-A and -B, general punctuation (dashes, quotes, ellipsis), currency signs,
// arrows (wind directions).
const ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x0180, 0x024F, 0x2000,
                                0x206F, 0x20A0, 0x20CF, 0x2190, 0x21FF, 0};

// Makes c the current ImGui context for one scope and puts the earlier one back on leaving it.
// ImGui keeps the current context in a global, so without this a program with its own context
// would find it switched after a UI frame.
class ContextScope {
public:
    explicit ContextScope(ImGuiContext* c) : previous_(ImGui::GetCurrentContext()) {
        ImGui::SetCurrentContext(c);
    }
    ~ContextScope() { ImGui::SetCurrentContext(previous_); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    ImGuiContext* previous_;
};

// Clamps before rounding, so 0.5 becomes 128 and an overbright 1.7 stays 255 instead of spilling
// into the bits of the neighbouring channel.
ImU32 toColor(const Color& c) {
    auto channel = [](float v) { return static_cast<unsigned>(std::lround(clamp01(v) * 255.f)); };
    return IM_COL32(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 inPosition;
layout(location = 1) in vec2 inUv;
layout(location = 2) in vec4 inColor;
uniform mat4 uProjection;
out vec2 uv;
out vec4 color;
void main() {
    uv = inUv;
    color = inColor;
    gl_Position = uProjection * vec4(inPosition, 0.0, 1.0);
}
)";

// Untextured shapes pass through here as well: ImGui points their uv at a white texel of the font
// atlas, so the product is the plain vertex colour.
const char* kFragmentShader = R"(#version 330 core
in vec2 uv;
in vec4 color;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = color * texture(uTexture, uv); }
)";

// Returns 0 when the shader does not compile, after logging the driver's message (cut to the
// buffer) and deleting the shader. Otherwise the caller owns the result.
GLuint compile(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        logErrorF("UI shader does not compile: {}", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Steps one byte and then over UTF-8 continuation bytes (10xxxxxx): for a letter stored as C3 A9,
// i goes from 0 to 2. The result is greater than i in any case, which the wrapping loop of
// drawText needs to end.
std::size_t nextCodePoint(const char* s, std::size_t i, std::size_t n) {
    ++i;
    while (i < n && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        ++i;
    return i;
}

} // namespace

// Holds what outlives a frame (context, font, GL objects, caches) next to the state of the current
// walk. The raw pointers list, caretText and caretField own nothing and are set again for each
// frame; they must not be used outside it.
struct ImGuiUiRenderer::Impl {
    World& world;
    Options options;
    ImGuiContext* context = nullptr;
    ImFont* font = nullptr;
    // False while the fallback font is in use, although font itself is set then.
    bool fontOk = false;
    World::HookId hook = 0;
    UiDrawStats stats;
    // The lines of text laid out in the last frame, in draw order.
    std::vector<std::string> texts;

    // GL objects, made on the first frame drawn with a GPU.
    bool glTried = false, glReady = false;
    GLuint program = 0, vao = 0, vbo = 0, ebo = 0, fontTexture = 0;
    GLint projectionLoc = -1, textureLoc = -1;
    // GL copy of one sprite texture. The source is weak, so the cache does not keep pictures alive
    // and draw() can tell when to delete the GL object.
    struct Texture {
        std::weak_ptr<SpriteTexture> source;
        GLuint id = 0;
        std::uint64_t revision = 0;
    };
    std::unordered_map<const SpriteTexture*, Texture> textures;
    // Sprites with a mask applied, by (sprite texture, mask); rebuilt when either changes.
    struct Masked {
        std::weak_ptr<SpriteTexture> sprite;
        std::weak_ptr<plat::Texture> mask;
        std::uint64_t spriteRevision = 0, maskVersion = 0;
        // The cache owns the masked copy. When the entry is erased and no one else holds the copy,
        // its source in `textures` expires and draw() frees the GL texture as well.
        std::shared_ptr<SpriteTexture> result;
    };
    std::map<std::pair<const void*, const void*>, Masked> masked;

    // Per frame.
    ImDrawList* list = nullptr;
    float screenHeight = 0;
    const ui::Text* caretText = nullptr;
    const ui::InputField* caretField = nullptr;

    Impl(World& w, Options o) : world(w), options(std::move(o)) {}

    // GL is touched only while the world draws through a GPU backend, whose context is current in
    // the UI phase.
    bool gpuAttached() const {
        RenderSystem* rs = RenderSystem::find(world);
        return rs && rs->backend() && rs->backend()->hasGpu();
    }

    bool setUpGl();
    void releaseGl();
    ImTextureID textureFor(const std::shared_ptr<SpriteTexture>& tex);
    void draw(ImDrawData* data);

    void build();
    void visit(SceneObject& o, RectTransform& rt, const Matrix4x4* parentM, const ui::Rect& parentRect,
               const Canvas& canvas);
    std::optional<std::array<ImVec2, 4>> project(const Canvas& canvas, const Matrix4x4& m,
                                                 const ui::Rect& r) const;
    void drawText(const ui::Text& text, const std::array<ImVec2, 4>& quad, float pixelsPerUnit);
    std::shared_ptr<SpriteTexture> maskedTexture(const std::shared_ptr<SpriteTexture>& sprite,
                                                 const std::shared_ptr<plat::Texture>& mask);
    void drawRounded(const ui::RoundedRectangle& rr, const Canvas& canvas, const Matrix4x4& m,
                     const ui::Rect& r);
    void drawChart(const LineChart& chart, const std::array<ImVec2, 4>& quad);
};

// ---------------------------------------------------------------- set-up

ImGuiUiRenderer::ImGuiUiRenderer(World& world) : ImGuiUiRenderer(world, Options{}) {}

// The context must be current before fonts are added, and the font must be added before the atlas
// is built. The frame hook and the measurer capture `this`, so the object has to stay at one
// address until the destructor takes them out.
ImGuiUiRenderer::ImGuiUiRenderer(World& world, Options options)
    : impl_(std::make_unique<Impl>(world, std::move(options))) {
    Impl& m = *impl_;
    m.context = ImGui::CreateContext();
    ContextScope scope(m.context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // no settings files
    io.LogFilename = nullptr;
    std::error_code ec;
    // The overload with an error code does not throw on a bad path; it answers false, which leads
    // to the fallback font.
    if (std::filesystem::is_regular_file(m.options.font, ec)) {
        ImFontConfig config;
        config.OversampleH = 2;
        // ImGui keeps the pointer to the glyph ranges until the atlas is built and does not copy
        // them, so kGlyphRanges has to be static.
        m.font =
            io.Fonts->AddFontFromFileTTF(m.options.font.c_str(), m.options.fontPixels, &config, kGlyphRanges);
    }
    m.fontOk = m.font != nullptr;
    if (!m.fontOk) {
        logWarningF("UI font {} not found; only ASCII text will show", m.options.font.string());
        ImFontConfig config;
        config.SizePixels = m.options.fontPixels;
        m.font = io.Fonts->AddFontDefault(&config);
    }
    // The pixels are not used here. The call is made because starting a frame and measuring text
    // need a built atlas, also when no GPU ever uploads it.
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h); // builds the atlas
    m.hook = world.addFrameHook(FramePhase::UI, [this] { renderFrame(); });
    // Splits at line breaks, keeps the widest line and counts fontSize of height per line, the
    // same line height drawText uses. An empty text is one line high and "ab\n" two, since what
    // follows the last break is a line too. Wrapping plays no part in this size.
    ui::Text::setMeasurer([this](std::string_view text, float fontSize) {
        const Impl& im = *impl_;
        float width = 0;
        std::size_t lines = 1, start = 0;
        for (;;) {
            const std::size_t end = text.find('\n', start);
            const std::string_view line =
                text.substr(start, end == std::string_view::npos ? text.npos : end - start);
            width = std::max(
                width,
                im.font->CalcTextSizeA(fontSize, FLT_MAX, 0.f, line.data(), line.data() + line.size()).x);
            if (end == std::string_view::npos) break;
            ++lines;
            start = end + 1;
        }
        return Vector2{width, fontSize * static_cast<float>(lines)};
    });
}

ImGuiUiRenderer::~ImGuiUiRenderer() {
    // The measurer and the frame hook both reach into impl_, so they go before anything they use
    // is destroyed.
    ui::Text::setMeasurer({});
    impl_->world.removeFrameHook(impl_->hook);
    if (impl_->gpuAttached()) impl_->releaseGl(); // else the context is gone with its target
    ImGui::DestroyContext(impl_->context);
}

bool ImGuiUiRenderer::fontLoaded() const {
    return impl_->fontOk;
}
// The reference shows the last frame and changes with the next one, which starts by resetting the
// counters.
const UiDrawStats& ImGuiUiRenderer::lastStats() const {
    return impl_->stats;
}
const std::vector<std::string>& ImGuiUiRenderer::lastTexts() const {
    return impl_->texts;
}

// ---------------------------------------------------------------- the frame

void ImGuiUiRenderer::renderFrame() {
    Impl& m = *impl_;
    ContextScope scope(m.context);
    const bool gpu = m.options.gpu && m.gpuAttached();
    // Tried once, on the first frame with a GPU: glTried stays set after a failure, so a shader
    // that does not compile is logged a single time and later frames just skip the drawing.
    if (gpu && !m.glTried) m.glReady = m.setUpGl();
    ImGuiIO& io = ImGui::GetIO();
    const Screen& screen = m.world.screen();
    io.DisplaySize =
        ImVec2(static_cast<float>(std::max(screen.width, 0)), static_cast<float>(std::max(screen.height, 0)));
    // ImGui requires a time step above zero, so a frame of 0 seconds is passed on as 0.1 ms.
    io.DeltaTime = std::max(m.world.time().unscaledDeltaTime, 1e-4f);
    m.stats = {};
    m.texts.clear();
    ImGui::NewFrame();
    // One invisible window over the screen holds everything, so chart widgets draw in tree order.
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    // ImGui reads a size of 0 as "fit to the content", so a screen of zero width or height still
    // gets a window of 1 pixel.
    ImGui::SetNextWindowSize(ImVec2(std::max(io.DisplaySize.x, 1.f), std::max(io.DisplaySize.y, 1.f)));
    // Padding and border would inset the window's clip rectangle and cut elements at the screen
    // edge. The three pushed values are popped together after End().
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1, 1));
    // Pointer events come from the EventSystem, so the window takes no input, and without a
    // background the scene stays visible behind the UI.
    constexpr ImGuiWindowFlags kHostFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                            ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoSavedSettings |
                                            ImGuiWindowFlags_NoFocusOnAppearing |
                                            ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoMove;
    ImGui::Begin("##ui", nullptr, kHostFlags);
    m.list = ImGui::GetWindowDrawList();
    m.screenHeight = io.DisplaySize.y;
    m.build();
    ImGui::End();
    ImGui::PopStyleVar(3);
    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    // Counted with or without a GPU, since ImGui has built the vertices by now in both cases.
    m.stats.vertices = data ? data->TotalVtxCount : 0;
    if (gpu && m.glReady && data) m.draw(data);
}

void ImGuiUiRenderer::Impl::build() {
    // Cleared first, because the field or text of the previous frame may have been destroyed
    // since.
    caretText = nullptr;
    caretField = nullptr;
    if (EventSystem* es = EventSystem::find(world))
        if (SceneObject* sel = es->selected())
            if (auto* field = sel->getComponent<ui::InputField>(); field && field->isFocused()) {
                float blink = options.caretBlinkSeconds;
                // The caret shows for the first half of a cycle of 2 * blink seconds: with blink
                // 0.5, time 3.2 leaves 0.2 and it shows, time 3.7 leaves 0.7 and it is hidden. A
                // blink time of 0 or less keeps it on and avoids a remainder by zero.
                bool on = blink <= 0.f || std::fmod(world.time().unscaledTime, 2.0 * blink) < blink;
                if (on) {
                    caretField = field;
                    caretText = field->textComponent();
                }
            }
    for (Canvas* c : Canvas::canvasesInDrawOrder(world)) {
        auto* rt = c->getComponent<RectTransform>();
        if (!rt) continue;
        ++stats.canvases;
        // The null matrix marks the root of a walk: visit then takes the matrix and rectangle from
        // the RectTransform itself and does not read the empty parent rectangle.
        visit(c->sceneObject(), *rt, nullptr, ui::Rect{}, *c);
    }
}

// Gives the corners of r as bottom-left, top-left, top-right, bottom-right in ImGui pixels; the
// callers rely on that order. On a screen 1080 high, a point at y 1000 from the bottom comes out
// at 80. One corner without a screen point makes the whole result empty.
std::optional<std::array<ImVec2, 4>> ImGuiUiRenderer::Impl::project(const Canvas& canvas, const Matrix4x4& m,
                                                                    const ui::Rect& r) const {
    const Vector3 local[4] = {{r.x, r.y, 0}, {r.x, r.yMax(), 0}, {r.xMax(), r.yMax(), 0}, {r.xMax(), r.y, 0}};
    std::array<ImVec2, 4> q;
    for (int i = 0; i < 4; ++i) {
        auto s = canvas.worldToScreenPoint(transformPoint(m, local[i]));
        if (!s) return std::nullopt;
        q[static_cast<std::size_t>(i)] = ImVec2(s->x, screenHeight - s->y); // ImGui's y points down
    }
    return q;
}

// Draws the object's own graphics and then its children, depth first, so children cover their
// parent. The matrix and rectangle worked out here are handed down, and each child places itself
// from them instead of walking up its parent chain again.
void ImGuiUiRenderer::Impl::visit(SceneObject& o, RectTransform& rt, const Matrix4x4* parentM,
                                  const ui::Rect& parentRect, const Canvas& canvas) {
    // A disabled nested canvas hides its whole subtree. For the root of the walk parentM is null
    // and this test is skipped.
    if (parentM)
        if (Canvas* nested = o.getComponent<Canvas>(); nested && !nested->enabled()) return;
    Matrix4x4 m = parentM ? *parentM * rt.localMatrixIn(parentRect) : rt.localToWorld();
    ui::Rect r = parentM ? rt.rectIn(parentRect) : rt.rect();
    // An empty quad skips the graphics of this object, but its children are still visited (unless
    // it is a mask), as they may lie where they can be projected.
    std::optional<std::array<ImVec2, 4>> quad = project(canvas, m, r);

    for (ui::Graphic* g : o.getComponents<ui::Graphic>()) {
        if (!g->isActiveAndEnabled() || !quad) continue;
        const auto& q = *quad;
        if (auto* img = dynamic_cast<ui::Image*>(g)) {
            ImU32 col = toColor(img->color());
            const auto& sprite = img->sprite();
            // An image without a usable sprite texture becomes a plain quad in the image's colour.
            if (sprite && sprite->texture && sprite->texture->valid()) {
                // A masked copy has the size of the original, so the sprite rectangle fits both.
                std::shared_ptr<SpriteTexture> drawn = sprite->texture;
                if (const auto& mat = img->material())
                    if (auto mask = mat->getTexture("_MaskTex")) drawn = maskedTexture(sprite->texture, mask);
                const SpriteTexture& tex = *drawn;
                float tw = static_cast<float>(tex.width), th = static_cast<float>(tex.height);
                // Texture rows run top down; the sprite rectangle counts from the bottom.
                float u0 = sprite->rect.x / tw, u1 = sprite->rect.xMax() / tw;
                // With a texture 100 high and a sprite from y 20 to 60, vTop is 40 / 100 = 0.4 and
                // vBottom 80 / 100 = 0.8.
                float vTop = (th - sprite->rect.yMax()) / th, vBottom = (th - sprite->rect.y) / th;
                // Without GL the id is null, but the quad is added all the same, so the statistics
                // also work without a GPU.
                ImTextureID id = glReady ? textureFor(drawn) : nullptr;
                list->AddImageQuad(id, q[0], q[1], q[2], q[3], ImVec2(u0, vBottom), ImVec2(u0, vTop),
                                   ImVec2(u1, vTop), ImVec2(u1, vBottom), col);
                ++stats.images;
            } else {
                list->AddQuadFilled(q[0], q[1], q[2], q[3], col);
                ++stats.rects;
            }
        } else if (auto* text = dynamic_cast<ui::Text*>(g)) {
            // Pixels per canvas unit along the element's height, wherever the canvas puts it.
            float ppu = 1.f;
            // A rectangle of no width and height 1 at the local origin: its corners 0 and 1 are
            // the two ends of one unit upwards. If they land 2 pixels apart, a font size of 14 is
            // drawn at 28. The distance, not just the y difference, keeps this right for a rotated
            // element. When the points cannot be projected, the scale stays 1.
            auto unit = project(canvas, m, ui::Rect(0, 0, 0, 1));
            if (unit) ppu = std::hypot((*unit)[1].x - (*unit)[0].x, (*unit)[1].y - (*unit)[0].y);
            drawText(*text, q, ppu);
        } else if (auto* rr = dynamic_cast<ui::RoundedRectangle*>(g)) {
            drawRounded(*rr, canvas, m, r);
        } else if (auto* chart = dynamic_cast<LineChart*>(g)) {
            drawChart(*chart, q);
        }
    }

    bool clipped = false;
    if (auto* mask = o.getComponent<ui::RectMask2D>(); mask && mask->isActiveAndEnabled()) {
        // Without a clip rectangle the children would be drawn unclipped, so the whole subtree is
        // left out.
        if (!quad) return;
        // ImGui clip rectangles are parallel to the screen axes, so a rotated mask clips to the
        // box round its four corners.
        ImVec2 mn = (*quad)[0], mx = (*quad)[0];
        for (const ImVec2& p : *quad) {
            mn = ImVec2(std::min(mn.x, p.x), std::min(mn.y, p.y));
            mx = ImVec2(std::max(mx.x, p.x), std::max(mx.y, p.y));
        }
        ImGui::PushClipRect(mn, mx, true); // the window's clip too, which charts are culled by
        clipped = true;
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) {
        SceneObject* child = o.child(i);
        // Skipping a child skips everything below it; the same goes for a child without a
        // RectTransform, which has no rectangle to hand down.
        if (!child->activeInHierarchy() || child->destroyPending()) continue;
        if (auto* crt = child->getComponent<RectTransform>()) visit(*child, *crt, &m, r, canvas);
    }
    if (clipped) ImGui::PopClipRect();
}

// Splits the text into lines, aligns the block vertically and each line horizontally, and draws it
// with the caret. Only the screen box round the quad is used, so the letters stand upright even in
// a rotated element.
void ImGuiUiRenderer::Impl::drawText(const ui::Text& text, const std::array<ImVec2, 4>& q, float ppu) {
    ImVec2 mn = q[0], mx = q[0];
    for (const ImVec2& p : q) {
        mn = ImVec2(std::min(mn.x, p.x), std::min(mn.y, p.y));
        mx = ImVec2(std::max(mx.x, p.x), std::max(mx.y, p.y));
    }
    const float boxW = mx.x - mn.x, boxH = mx.y - mn.y;
    const float size = text.fontSize() * ppu;
    // Text under half a pixel or in a box without width is dropped here, so it appears neither in
    // texts nor in the statistics.
    if (size < 0.5f || boxW <= 0.f) return;
    const std::string& s = text.text();
    const char* base = s.data();
    const std::size_t n = s.size();
    const float wrapWidth = text.wrap() ? boxW : FLT_MAX;
    // The wrapping call takes a factor on the loaded font size, not pixels: 32 pixels with a font
    // loaded at 16 gives 2.
    const float scale = size / font->FontSize;

    // Lines as byte ranges: paragraphs at "\n", wrapped at the box width.
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    std::size_t start = 0;
    // The test is <= so that an empty text, or one that ends in a line break, still gets a last
    // empty line. The caret needs that line to stand on.
    while (start <= n) {
        std::size_t paraEnd = s.find('\n', start);
        if (paraEnd == std::string::npos) paraEnd = n;
        std::size_t b = start;
        if (b == paraEnd) lines.emplace_back(b, b);
        while (b < paraEnd) {
            std::size_t e = paraEnd;
            if (text.wrap()) {
                const char* p = font->CalcWordWrapPositionA(scale, base + b, base + paraEnd, wrapWidth);
                e = static_cast<std::size_t>(p - base);
                if (e <= b) e = nextCodePoint(base, b, paraEnd); // at least one letter per line
            }
            lines.emplace_back(b, e);
            b = e;
            // For "ab cd" wrapped after "ab", the line ends at byte 2 and the next starts at 3;
            // the space belongs to neither. The caret test below uses this gap.
            while (b < paraEnd && base[b] == ' ')
                ++b; // a wrapped line starts with its word
        }
        if (paraEnd == n) break;
        start = paraEnd + 1;
    }

    const Vector2 frac = ui::anchorFractions(text.alignment());
    const float lineH = size;
    const float blockH = lineH * static_cast<float>(lines.size());
    // frac.y is 1 for the top, so the factor is 0 there. A block 40 high in a box 100 high,
    // aligned to the middle, starts 30 below the top. A block higher than its box gives negative
    // free space and sticks out, and the clip rectangle cuts it.
    float y = mn.y + (boxH - blockH) * (1.f - frac.y);
    const ImU32 col = toColor(text.color());
    const bool caret = caretText == &text;
    // build() sets caretField before caretText, so a match on the text means that the field is
    // there. The offset is held within this text, as it is used to form a pointer into it.
    const std::size_t caretAt = caret ? std::min(caretField->caretByteOffset(), n) : 0;
    bool caretDrawn = false;

    list->PushClipRect(mn, mx, true);
    for (std::size_t li = 0; li < lines.size(); ++li) {
        auto [b, e] = lines[li];
        float w = font->CalcTextSizeA(size, FLT_MAX, 0.f, base + b, base + e).x;
        // Whole pixels keep the glyphs sharp, because the atlas is sampled with linear filtering.
        float x = std::floor(mn.x + (boxW - w) * frac.x + 0.5f);
        float yy = std::floor(y + 0.5f);
        if (e > b) {
            if (text.outlineOn() && text.outlineWidth() > 0.f) {
                // The outline is the line drawn eight times round its place, under the real text.
                // The width is a share of the font size: 0.2 at size 30 gives 0.2 * 30 * 0.5 = 3
                // pixels. The 0.7 of the diagonals keeps them about as far out as the straight
                // directions.
                const float o = std::max(1.f, text.outlineWidth() * size * 0.5f);
                const ImU32 oc = toColor(text.outlineColor());
                static const float dirs[8][2] = {{1, 0},       {-1, 0},       {0, 1},        {0, -1},
                                                 {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
                for (const auto& d : dirs)
                    list->AddText(font, size, ImVec2(x + d[0] * o, yy + d[1] * o), oc, base + b, base + e);
            }
            list->AddText(font, size, ImVec2(x, yy), col, base + b, base + e);
            // Bold is a second copy shifted right by 4% of the size, at least 1 pixel: 2 pixels at
            // size 50.
            if (text.bold())
                list->AddText(font, size, ImVec2(x + std::max(1.f, size * 0.04f), yy), col, base + b,
                              base + e);
        }
        // Recorded per line after wrapping, empty lines included, and whether or not clipping
        // leaves it visible.
        texts.emplace_back(base + b, base + e);
        bool lastLine = li + 1 == lines.size();
        // An offset at the end of a line belongs to it when the next line starts later: in
        // "ab\ncd", 2 stands after the b and 3 before the c. Where a long word is broken, the next
        // line starts at the same byte and takes the caret instead.
        if (caret && !caretDrawn && caretAt >= b &&
            (caretAt < e || (caretAt == e && (lastLine || lines[li + 1].first > e)))) {
            float cx = x + font->CalcTextSizeA(size, FLT_MAX, 0.f, base + b, base + caretAt).x;
            list->AddLine(ImVec2(cx, yy), ImVec2(cx, yy + lineH), col, std::max(1.f, size / 16.f));
            caretDrawn = true;
            ++stats.carets;
        }
        y += lineH;
    }
    list->PopClipRect();
    ++stats.texts;
}

// Returns a copy of the sprite texture whose alpha is multiplied by the mask. The work is done on
// the CPU because the fragment shader samples one texture; the result is reused until the sprite's
// revision or the mask's version changes.
std::shared_ptr<SpriteTexture>
ImGuiUiRenderer::Impl::maskedTexture(const std::shared_ptr<SpriteTexture>& sprite,
                                     const std::shared_ptr<plat::Texture>& mask) {
    // The keys are bare addresses, so entries of dead objects go first. Otherwise a new sprite or
    // mask at an old address could find the copy made for its predecessor.
    for (auto it = masked.begin(); it != masked.end();)
        it = (it->second.sprite.expired() || it->second.mask.expired()) ? masked.erase(it) : std::next(it);
    Masked& entry = masked[{sprite.get(), mask.get()}];
    if (entry.result && entry.spriteRevision == sprite->revision && entry.maskVersion == mask->version())
        return entry.result;
    auto out = std::make_shared<SpriteTexture>(*sprite);
    out->name = sprite->name + " (masked)";
    const int mw = mask->width(), mh = mask->height();
    // With an empty or dead mask the copy keeps the alpha of the sprite, and it is cached like any
    // other result.
    if (mw > 0 && mh > 0 && mask->alive())
        for (int y = 0; y < out->height; ++y)
            for (int x = 0; x < out->width; ++x) {
                // Sprite rows run top down, texture rows bottom up.
                const int mx = std::min(mw - 1, x * mw / out->width);
                // Nearest sampling with the row turned over: for a sprite 4 high and a mask 8
                // high, sprite row 0 (the top) reads mask row 3 * 8 / 4 = 6, and sprite row 3
                // reads mask row 0.
                const int my = std::min(mh - 1, (out->height - 1 - y) * mh / out->height);
                const Color c = mask->getPixel(mx, my);
                // An R32F mask has a single channel, so its value is read from red; other formats
                // use alpha.
                const float a = mask->format() == TextureFormat::R32F ? c.r : c.a;
                auto& px = out->rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(out->width) +
                                      static_cast<std::size_t>(x)) *
                                         4 +
                                     3];
                // The clamp keeps mask values above 1 from overflowing the byte. Alpha 200 under a
                // mask of 0.5 becomes 100.
                px = static_cast<std::uint8_t>(std::lround(static_cast<float>(px) * clamp01(a)));
            }
    out->touch();
    entry.sprite = sprite;
    entry.mask = mask;
    entry.spriteRevision = sprite->revision;
    entry.maskVersion = mask->version();
    entry.result = out;
    return out;
}

// Builds the outline as one convex polygon and projects its points one by one, so the shape
// follows the rotation of the element. If a single point has no screen position, nothing is drawn.
void ImGuiUiRenderer::Impl::drawRounded(const ui::RoundedRectangle& rr, const Canvas& canvas,
                                        const Matrix4x4& m, const ui::Rect& r) {
    constexpr int kArc = 6;
    // Half the shorter side is the largest radius at which two arcs do not overlap: 20 for a
    // rectangle of 100 by 40.
    const float maxR = 0.5f * std::min(std::abs(r.width), std::abs(r.height));
    const auto& radii = rr.cornerRadii();
    // Corners bottom-left, top-left, top-right, bottom-right, each an arc round its centre.
    const Vector2 centres[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
    // Each arc turns back by 90 degrees from its start: bottom-left from 270 (down) to 180 (left),
    // top-left from 180 to 90, and so on. The end of one arc thus faces the start of the next, and
    // the points run clockwise, as ImGui wants for smooth edges.
    const float startAngle[4] = {270.f, 180.f, 90.f, 0.f};
    const Vector2 inward[4] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    std::vector<ImVec2> pts;
    pts.reserve(4 * (kArc + 1));
    for (int c = 0; c < 4; ++c) {
        const float rad = std::clamp(radii[static_cast<std::size_t>(c)], 0.f, maxR);
        const Vector2 centre = centres[c] + inward[c] * rad;
        for (int k = 0; k <= kArc; ++k) {
            const float a = (startAngle[c] - 90.f * static_cast<float>(k) / kArc) * kDeg2Rad;
            const Vector2 p = centre + Vector2{std::cos(a), std::sin(a)} * rad;
            auto sp = canvas.worldToScreenPoint(transformPoint(m, Vector3(p, 0.f)));
            if (!sp) return;
            pts.emplace_back(sp->x, screenHeight - sp->y);
        }
        // With radius 0 all kArc + 1 points fall on the corner. One is kept, since repeated points
        // would give the polygon edges of zero length.
        if (rad <= 0.f) pts.resize(pts.size() - kArc); // a square corner is one point
    }
    list->AddConvexPolyFilled(pts.data(), static_cast<int>(pts.size()), toColor(rr.color()));
    ++stats.rects;
}

namespace {

// The category's y values at `count` evenly spaced x from x0 to x1 (PlotLines spaces its samples
// evenly), interpolated between neighbours in x.
std::vector<float> resample(std::vector<ChartPoint> points, float x0, float x1, int count) {
    // `points` is a copy, so the chart keeps its own order. The stable sort leaves points that
    // share an x in the order they were given.
    std::stable_sort(points.begin(), points.end(),
                     [](const ChartPoint& a, const ChartPoint& b) { return a.x < b.x; });
    std::vector<float> out(static_cast<std::size_t>(count));
    std::size_t k = 0;
    for (int i = 0; i < count; ++i) {
        // Needs a count of at least 2, which drawChart ensures; the last sample lands on x1.
        const float x = x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(count - 1);
        // x grows from sample to sample, so k moves forward only and one pass over the points is
        // enough. It stops at the last segment.
        while (k + 2 < points.size() && points[k + 1].x < x)
            ++k;
        const ChartPoint& a = points[k];
        const ChartPoint& b = points[std::min(k + 1, points.size() - 1)];
        // Between (0, 10) and (4, 30), x = 1 gives t = 0.25 and y = 15. The clamp holds the first
        // and last y level outside the category's own range, and two points with the same x give t
        // = 0 instead of a division by zero.
        const float t = b.x > a.x ? std::clamp((x - a.x) / (b.x - a.x), 0.f, 1.f) : 0.f;
        out[static_cast<std::size_t>(i)] = a.y + (b.y - a.y) * t;
    }
    return out;
}

} // namespace

// Draws one PlotLines widget per category, all on the same screen box and with the same scale.
void ImGuiUiRenderer::Impl::drawChart(const LineChart& chart, const std::array<ImVec2, 4>& q) {
    ImVec2 mn = q[0], mx = q[0];
    for (const ImVec2& p : q) {
        mn = ImVec2(std::min(mn.x, p.x), std::min(mn.y, p.y));
        mx = ImVec2(std::max(mx.x, p.x), std::max(mx.y, p.y));
    }
    const ImVec2 size(mx.x - mn.x, mx.y - mn.y);
    if (size.x < 1.f || size.y < 1.f) return;
    // One scale for every category, so lines drawn over each other line up.
    float xLo = FLT_MAX, xHi = -FLT_MAX, yLo = FLT_MAX, yHi = -FLT_MAX;
    for (const LineChart::Category& c : chart.categories())
        for (const ChartPoint& p : c.points) {
            xLo = std::min(xLo, p.x), xHi = std::max(xHi, p.x);
            yLo = std::min(yLo, p.y), yHi = std::max(yHi, p.y);
        }
    if (xLo > xHi) return;                         // no points at all
    if (yHi - yLo < 1e-6f) yLo -= 1.f, yHi += 1.f; // a flat line sits in the middle
    // About one sample per pixel of width: a chart 300 pixels wide gets 300. The lower limit of 2
    // is what resample needs.
    const int samples = std::clamp(static_cast<int>(size.x), 2, 4096);

    // Clear frames let the categories drawn earlier show through the later ones, and without
    // padding the plot fills the whole box of the element.
    ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_PlotLines, toColor(chart.color()));
    ImGui::PushStyleColor(ImGuiCol_PlotLinesHovered, toColor(chart.color()));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.f);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 0.f);
    // Widgets in one ImGui window are told apart by id. The chart's address and the running index
    // keep the shared label "##line" from clashing between charts and categories.
    ImGui::PushID(&chart);
    int index = 0;
    for (const LineChart::Category& c : chart.categories()) {
        // One point makes no line, although it has counted towards the common scale above.
        if (c.points.size() < 2) continue;
        std::vector<float> values =
            xHi > xLo ? resample(c.points, xLo, xHi, samples) : std::vector<float>(c.points.size());
        // When all points share one x there is no range to resample, so the y values are plotted
        // as they are, evenly spaced over the width.
        if (!(xHi > xLo))
            for (std::size_t i = 0; i < c.points.size(); ++i)
                values[i] = c.points[i].y;
        ImGui::PushID(index++);
        // PlotLines moves the layout cursor on, so it is set back for each category; otherwise the
        // lines would be stacked below each other.
        ImGui::SetCursorScreenPos(mn);
        ImGui::PlotLines("##line", values.data(), static_cast<int>(values.size()), 0, nullptr, yLo, yHi,
                         size);
        ImGui::PopID();
        ++stats.charts;
    }
    ImGui::PopID();
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor(3);
}

// ---------------------------------------------------------------- GL

bool ImGuiUiRenderer::Impl::setUpGl() {
    glTried = true;
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    // One of the two may have compiled, so that one is deleted here before giving up.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // GL keeps attached shaders until the program goes, so deleting them now leaves nothing to
    // clean up but the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        logError("UI shader program does not link");
        glDeleteProgram(program);
        program = 0;
        return false;
    }
    projectionLoc = glGetUniformLocation(program, "uProjection");
    textureLoc = glGetUniformLocation(program, "uTexture");

    // The rest of the renderer draws in the same context, so the bindings changed here are noted
    // and put back at the end.
    GLint lastVao = 0, lastBuffer = 0, lastTexture = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &lastVao);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &lastBuffer);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &lastTexture);
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // The element buffer binding is stored in the vertex array, so it must be made while vao is
    // bound. draw() then gets it back by binding vao alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    const auto stride = static_cast<GLsizei>(sizeof(ImDrawVert));
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    // GL_TRUE turns the four colour bytes into 0..1 for the shader: 255 arrives as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(ImDrawVert, col)));

    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    glGenTextures(1, &fontTexture);
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // Text commands carry this id from now on, and draw() reads it back with GetTexID(). The GL
    // name travels inside the pointer-sized id; it is not an address.
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(fontTexture)));

    glBindVertexArray(static_cast<GLuint>(lastVao));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(lastBuffer));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(lastTexture));
    return true;
}

// Must run with the GL context current. It does nothing when set-up failed or never ran, and
// clearing glReady makes a second call do nothing as well.
void ImGuiUiRenderer::Impl::releaseGl() {
    if (!glReady) return;
    for (auto& [key, t] : textures)
        glDeleteTextures(1, &t.id);
    textures.clear();
    glDeleteTextures(1, &fontTexture);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ebo);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
    glReady = false;
}

ImTextureID ImGuiUiRenderer::Impl::textureFor(const std::shared_ptr<SpriteTexture>& tex) {
    if (!glReady) return nullptr;
    Texture& t = textures[tex.get()];
    // The map key is a bare address, which a new texture may reuse after the old one died.
    // Comparing the locked source finds that out and forces an upload.
    bool same = t.id && t.source.lock() == tex;
    if (!same || t.revision != tex->revision) {
        GLint last = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &last);
        // An entry that is merely out of date keeps its GL name and gets new contents, so no
        // texture leaks.
        if (!t.id) glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Without the clamp, linear filtering would blend in texels from the opposite edge at the
        // border of a picture.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width, tex->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     tex->rgba.data());
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(last));
        t.source = tex;
        t.revision = tex->revision;
        ++stats.textureUploads;
    }
    return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(t.id));
}

void ImGuiUiRenderer::Impl::draw(ImDrawData* data) {
    // Textures whose pictures are gone.
    for (auto it = textures.begin(); it != textures.end();) {
        // Done before the early return below, so dead textures are freed even in a frame with
        // nothing to draw.
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
    const int fbW = static_cast<int>(data->DisplaySize.x), fbH = static_cast<int>(data->DisplaySize.y);
    if (fbW <= 0 || fbH <= 0 || data->CmdListsCount == 0) return;

    GLint lastProgram = 0, lastTexture = 0, lastActive = 0, lastVao = 0, lastBuffer = 0;
    GLint lastViewport[4] = {}, lastScissor[4] = {};
    GLint lastSrcRgb = 0, lastDstRgb = 0, lastSrcA = 0, lastDstA = 0, lastEqRgb = 0, lastEqA = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &lastProgram);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &lastActive);
    // Unit 0 is the one uTexture samples, so it is made active before its binding is saved. At the
    // end the binding is put back while unit 0 is still active, and the active unit after that.
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &lastTexture);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &lastVao);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &lastBuffer);
    glGetIntegerv(GL_VIEWPORT, lastViewport);
    glGetIntegerv(GL_SCISSOR_BOX, lastScissor);
    glGetIntegerv(GL_BLEND_SRC_RGB, &lastSrcRgb);
    glGetIntegerv(GL_BLEND_DST_RGB, &lastDstRgb);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &lastSrcA);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &lastDstA);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &lastEqRgb);
    glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &lastEqA);
    const GLboolean blend = glIsEnabled(GL_BLEND), cull = glIsEnabled(GL_CULL_FACE),
                    depth = glIsEnabled(GL_DEPTH_TEST), scissor = glIsEnabled(GL_SCISSOR_TEST);
    GLboolean depthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);

    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha uses the factor ONE so that the target collects coverage: 0.5 over an opaque pixel
    // gives 0.5 + 1 * 0.5 = 1. With SRC_ALPHA it would drop to 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The draw order alone decides what covers what, so depth is neither tested nor written.
    // Culling is off because a mirrored element turns its triangles round.
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, fbW, fbH);

    const float l = data->DisplayPos.x, r = data->DisplayPos.x + data->DisplaySize.x;
    const float t = data->DisplayPos.y, b = data->DisplayPos.y + data->DisplaySize.y;
    // Column by column, as GL reads it. t is less than b, which turns y over: on 800 by 600, (0,
    // 0) goes to (-1, 1) and (800, 600) to (1, -1).
    const float ortho[16] = {
        2.f / (r - l),     0, 0,  0, 0, 2.f / (t - b), 0, 0, 0, 0, -1.f, 0, (r + l) / (l - r),
        (t + b) / (b - t), 0, 1.f};
    glUseProgram(program);
    glUniform1i(textureLoc, 0);
    glUniformMatrix4fv(projectionLoc, 1, GL_FALSE, ortho);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);

    for (int li = 0; li < data->CmdListsCount; ++li) {
        const ImDrawList* cl = data->CmdLists[li];
        // One pair of buffers serves all lists; each upload replaces the contents of the one
        // before, after its draw calls were issued.
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(cl->VtxBuffer.Size) *
                         static_cast<GLsizeiptr>(sizeof(ImDrawVert)),
                     cl->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(cl->IdxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawIdx)),
                     cl->IdxBuffer.Data, GL_STREAM_DRAW);
        for (int ci = 0; ci < cl->CmdBuffer.Size; ++ci) {
            const ImDrawCmd& cmd = cl->CmdBuffer[ci];
            if (cmd.UserCallback || cmd.ElemCount == 0) continue;
            float cx0 = cmd.ClipRect.x - l, cy0 = cmd.ClipRect.y - t;
            float cx1 = cmd.ClipRect.z - l, cy1 = cmd.ClipRect.w - t;
            // An empty clip rectangle shows nothing, and GL rejects a scissor box of negative
            // size.
            if (cx1 <= cx0 || cy1 <= cy0) continue;
            // GL counts the scissor box from the bottom: with a height of 600, a clip from y 100
            // to 250 starts at 600 - 250 = 350 and is 150 high.
            glScissor(static_cast<GLint>(cx0), static_cast<GLint>(static_cast<float>(fbH) - cy1),
                      static_cast<GLsizei>(cx1 - cx0), static_cast<GLsizei>(cy1 - cy0));
            glBindTexture(GL_TEXTURE_2D,
                          static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(cmd.GetTexID())));
            // IdxOffset counts indices but GL expects bytes, hence the factor. VtxOffset is added
            // to each index by the base vertex argument.
            glDrawElementsBaseVertex(
                GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                reinterpret_cast<void*>(static_cast<std::uintptr_t>(cmd.IdxOffset) * sizeof(ImDrawIdx)),
                static_cast<GLint>(cmd.VtxOffset));
        }
    }

    glUseProgram(static_cast<GLuint>(lastProgram));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(lastTexture));
    glActiveTexture(static_cast<GLenum>(lastActive));
    glBindVertexArray(static_cast<GLuint>(lastVao));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(lastBuffer));
    glBlendEquationSeparate(static_cast<GLenum>(lastEqRgb), static_cast<GLenum>(lastEqA));
    glBlendFuncSeparate(static_cast<GLenum>(lastSrcRgb), static_cast<GLenum>(lastDstRgb),
                        static_cast<GLenum>(lastSrcA), static_cast<GLenum>(lastDstA));
    auto setEnabled = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
    setEnabled(GL_BLEND, blend);
    setEnabled(GL_CULL_FACE, cull);
    setEnabled(GL_DEPTH_TEST, depth);
    setEnabled(GL_SCISSOR_TEST, scissor);
    glDepthMask(depthMask);
    glViewport(lastViewport[0], lastViewport[1], lastViewport[2], lastViewport[3]);
    glScissor(lastScissor[0], lastScissor[1], lastScissor[2], lastScissor[3]);
}

} // namespace plat
