/*
 * Turns a block of forest-mask samples into a picture on screen, and times how long reading pixels
 * takes. TestSampleTexture writes the samples twice in one loop, into `texture` and into the bytes
 * behind a sprite, then shows the sprite on a canvas made under its own object.
 * TestTextureReadSpeed is separate and needs its texture assigned before start. Both do their work
 * once, in start, and stop with a logged error when their input is absent.
 */
#include "app/debug/TestSampleTexture.h"

#include "engine/jobs/BackgroundJob.h"
#include "engine/terrain/KaltoSampleTerrainSplatMap.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Texture.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

void TestSampleTexture::start() {
    const KaltoSampleTerrainSplatMap* splat = KaltoSampleTerrainSplatMap::Instance();
    if (!splat || !splat->splatmap) {
        plat::logError("Assign a Texture in the inspector.");
        return;
    }
    const std::vector<plat::Color> samples = splat->sampleSplat4Tile(testTileCoord);
    // The samples are taken as a square block, so its side is the root of their number: 65536
    // samples give 256. An empty result gives 0 and ends here, before a texture of no size is
    // made.
    const int side = static_cast<int>(std::sqrt(static_cast<double>(samples.size())));
    if (side <= 0) return;
    // Rows from the bottom in the samples, from the top in the picture.
    auto picture = std::make_shared<plat::SpriteTexture>();
    picture->width = picture->height = side;
    picture->rgba.resize(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4);
    texture = std::make_shared<plat::Texture>(side, side);
    texture->name = "SplatSample";
    // Clamping first keeps the result within a byte, and adding 0.5 rounds to the nearest: 0.5
    // becomes 128, 1 becomes 255.
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) {
            plat::Color col = samples[static_cast<std::size_t>(r * side + c)];
            // The sample's own alpha is overwritten, so a low value there cannot make the picture
            // transparent.
            col.a = 1;
            texture->setPixel(c, r, col);
            // Flips the rows for the picture: with a side of 256, sample row 0 goes to picture row
            // 255, which starts at byte 255 * 256 * 4 = 261120.
            const std::size_t i = (static_cast<std::size_t>(side - 1 - r) * static_cast<std::size_t>(side) +
                                   static_cast<std::size_t>(c)) *
                                  4;
            picture->rgba[i] = byte(col.r);
            picture->rgba[i + 1] = byte(col.g);
            picture->rgba[i + 2] = byte(col.b);
            picture->rgba[i + 3] = 255;
        }
    texture->apply();
    plat::SceneObject* root = plat::SceneObject::create("SampleTexture", &sceneObject());
    root->addComponent<plat::Canvas>()->setRenderMode(plat::RenderMode::ScreenSpaceOverlay);
    auto* image = plat::SceneObject::create("Picture", root)->addComponent<plat::ui::Image>();
    image->setSprite(plat::Sprite::create(picture));
    // The picture takes no pointer hits, so it does not block controls beneath it.
    image->setRaycastTarget(false);
    auto& rect = image->rectTransform();
    rect.setAnchors({0, 1}, {0, 1});
    rect.setPivot({0, 1});
    rect.setSize({512, 512});
    rect.setAnchoredPosition({0, 0});
}

void TestTextureReadSpeed::start() {
    if (!texture) {
        plat::logError("Assign a Texture in the inspector.");
        return;
    }
    const auto t0 = std::chrono::steady_clock::now();
    const int w = std::min(texture->width(), 1024), h = std::min(texture->height(), 1024);
    auto pixels = std::make_shared<std::vector<plat::Color>>();
    pixels->reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels->push_back(texture->getPixel(x, y));
    // The job shares ownership of the pixels, so they outlive this method for as long as the job
    // needs them.
    SimpleBackgroundJob::run([pixels] { plat::logInfo("Fini !"); }, {});
    // The time covers the reservation, the pixel copy and the hand-over to the job.
    elapsedMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    plat::logInfo(plat::fixedText(elapsedMs, 3));
}
