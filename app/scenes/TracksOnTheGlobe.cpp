/*
 * Creates the objects behind the tracks on the globe and the button that removes them. One
 * function puts the track manager and its palette on a shared object; the other draws the button's
 * sprite pixel by pixel and wires the click to the clearing script. The button starts with its
 * image disabled.
 */
#include "app/scenes/TracksOnTheGlobe.h"

#include "engine/core/KaltoSingleton.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "tracks/SorvinUserTracksVisualisationManager.h"
#include "tracks/VL_ClearMapBtnScript.h"
#include "tracks/VL_ColorArray.h"

#include <cmath>
#include <cstdlib>

namespace vallora {
namespace {

// Bright colours that stand out on rock, snow and forest; red is kept for the track preview.
const plat::Color kTrackColors[] = {
    {1.f, 0.55f, 0.f, 1.f}, {0.f, 0.8f, 1.f, 1.f},    {1.f, 0.f, 0.8f, 1.f},    {1.f, 0.92f, 0.f, 1.f},
    {0.45f, 1.f, 0.f, 1.f}, {0.25f, 0.45f, 1.f, 1.f}, {0.65f, 0.35f, 1.f, 1.f}, {1.f, 0.45f, 0.65f, 1.f},
};

// A white cross on a dark disc.
std::shared_ptr<plat::Sprite> clearTracksSprite() {
    constexpr int n = 64;
    // Starts fully transparent, so pixels the loop skips stay invisible.
    auto tex = plat::SpriteTexture::solid(n, n, 255, 255, 255, 0);
    tex->name = "ClearTracks";
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Measured from pixel centres, which keeps the cross symmetric on an even size: -31.5
            // at x = 0 and 31.5 at x = 63.
            const float dx = static_cast<float>(x) + 0.5f - n / 2.f,
                        dy = static_cast<float>(y) + 0.5f - n / 2.f;
            const float r = std::sqrt(dx * dx + dy * dy);
            if (r > n * 0.48f) continue;
            std::uint8_t* px =
                &tex->rgba[(static_cast<std::size_t>(y) * n + static_cast<std::size_t>(x)) * 4];
            // dx = dy and dx = -dy are the two diagonals. A pixel belongs to the cross if it is
            // within 4.48 of either in this difference and within radius 19.2, well inside the
            // disc's 30.72.
            const bool cross =
                r < n * 0.3f && (std::abs(dx - dy) < n * 0.07f || std::abs(dx + dy) < n * 0.07f);
            const std::uint8_t v = cross ? 255 : 40;
            px[0] = px[1] = px[2] = v;
            // The disc lets some of the map through, while the cross is opaque.
            px[3] = cross ? 255 : 200;
        }
    return plat::Sprite::create(tex);
}

} // namespace

void buildTracksOnTheGlobe() {
    plat::SceneObject* obj = plat::SceneObject::create("UserTracksOnMap");
    placeService<SorvinUserTracksVisualisationManager>(*obj);
    // Replaces whatever colours the component holds with a copy of the table, in the table's
    // order.
    placeService<VL_ColorArray>(*obj)->colors.assign(std::begin(kTrackColors), std::end(kTrackColors));
}

void buildClearTracksButton(plat::SceneObject& overlay) {
    plat::SceneObject* obj = plat::SceneObject::create("ClearMapBtn", &overlay);
    auto* image = obj->addComponent<plat::ui::Image>();
    image->setSprite(clearTracksSprite());
    // Only the image is switched off. The object stays active, and with it the script.
    image->setEnabled(false); // until a track is drawn
    auto& rect = image->rectTransform();
    rect.setAnchors({1, 1}, {1, 1});
    rect.setPivot({1, 1});
    rect.setSize({44, 44});
    rect.setAnchoredPosition({-12, -64}); // below the "Maps" button
    auto* script = obj->addComponent<VL_ClearMapBtnScript>();
    obj->addComponent<plat::ui::Button>()->onClick().addListener(
        [h = plat::Handle<VL_ClearMapBtnScript>(script)] {
            if (VL_ClearMapBtnScript* s = h.get()) s->clearMap();
        });
}

} // namespace vallora
