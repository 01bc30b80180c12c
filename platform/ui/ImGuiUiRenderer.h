#pragma once
// Draws a world's canvases with Dear ImGui, during FramePhase::UI, into the GL framebuffer that is
// bound then (the render system leaves the frame's target bound for the UI pass). It only draws:
// images (sprites or filled rectangles), texts and the caret of the focused input field, canvases
// back to front and each tree in drawing order, clipped by rect masks. It keeps no widget state of
// its own; pointer and keyboard input reach the UI through the world's Input and event system.
//
// Line charts are drawn with ImGui's PlotLines, one per category, inside one borderless window that
// holds the whole UI, so charts keep their place in the drawing order. Texts are handed to ImGui as
// byte ranges, never as format strings; widget identifiers are fixed or pointers, so no text ever
// becomes a format or an ImGui identifier. The font is DejaVu Sans
// with Latin-1, Latin Extended-A/B and common punctuation glyphs.
//
// The draw lists are always built; they are drawn with GL only with `gpu` and while the world draws
// through a GPU render backend (whose GL 3.3 context is current in the UI phase). Destroy the
// renderer before its world, and before detaching the render target to free its GL objects.
// Main thread only.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace plat {

class World;

struct UiDrawStats {
    int canvases = 0;
    int rects = 0;  // images without a sprite
    int images = 0; // images with a sprite
    int texts = 0;
    int carets = 0;
    int charts = 0; // chart lines (one per category with two points or more)
    int vertices = 0;
    int textureUploads = 0; // sprite textures sent to GL this frame
};

class ImGuiUiRenderer {
public:
    struct Options {
        std::filesystem::path font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        float fontPixels = 32.f;        // glyph size in the atlas; texts of any size are drawn from it
        bool gpu = true;                // draw into the frame's GL framebuffer when there is one
        float caretBlinkSeconds = 0.5f; // 0: the caret does not blink
    };

    explicit ImGuiUiRenderer(World& world);
    ImGuiUiRenderer(World& world, Options options);
    ~ImGuiUiRenderer();
    ImGuiUiRenderer(const ImGuiUiRenderer&) = delete;
    ImGuiUiRenderer& operator=(const ImGuiUiRenderer&) = delete;

    // One frame: builds the draw lists from the canvases and, with `gpu`, draws them. Run by the
    // renderer's FramePhase::UI hook; public for tools that draw outside World::step.
    void renderFrame();

    bool fontLoaded() const; // false: ImGui's built-in ASCII font stands in
    const UiDrawStats& lastStats() const;
    // The texts of the last frame, one entry per drawn line, exactly as handed to ImGui.
    const std::vector<std::string>& lastTexts() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace plat
