/*
 * Holds the process-wide sky and fog values, with the default sky material made only when first
 * asked for.
 */
#include "platform/render/RenderSettings.h"

#include "platform/render/Material.h"

namespace plat {
namespace {
struct SkyState {
    std::shared_ptr<Material> material;
    // Tells a sky nobody has chosen from one set to null: setSkybox(nullptr) sticks, and skybox()
    // then returns null instead of making the default.
    bool set = false;
};
SkyState& sky() {
    static SkyState s;
    return s;
}
} // namespace

bool RenderSettings::fog = false;
Color RenderSettings::fogColor{0.5f, 0.5f, 0.5f, 1.f};
float RenderSettings::fogStartDistance = 0.f;
float RenderSettings::fogEndDistance = 300.f;

std::shared_ptr<Material> RenderSettings::skybox() {
    SkyState& s = sky();
    if (!s.set) {
        s.material = std::make_shared<Material>("Skybox/Gradient");
        s.material->name = "Default sky";
        s.set = true;
    }
    return s.material;
}

void RenderSettings::setSkybox(std::shared_ptr<Material> m) {
    sky().material = std::move(m);
    sky().set = true;
}

void RenderSettings::reset() {
    // Clears the flag too, so the next skybox() call builds a fresh default material.
    sky() = SkyState{};
    fog = false;
    fogColor = {0.5f, 0.5f, 0.5f, 1.f};
    fogStartDistance = 0.f;
    fogEndDistance = 300.f;
}

} // namespace plat
