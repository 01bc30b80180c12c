/*
 * Builds the small scene the airspace tests run in, reads its state back and writes OpenAir text
 * to feed it. The constructor clears the preferences and registers the templates, then creates the
 * services, the canvas, the controller with its class files and the altitude slider, and ends with
 * one harness step. The lookups read the controller's lists at the time of the call, so a test
 * lets frames pass before it asks for the outcome. The text helpers need no world.
 */
#include "tests/layers/airspace/AirspaceWorld.h"

#include "app/SorvinLoadingMessageDisplay.h"
#include "app/VL_ExecuteNextFrameService.h"
#include "app/VL_SaveStore.h"
#include "app/ValloraLoadingMessage.h"
#include "app/scenes/AirspaceLayer.h"
#include "app/scenes/LoadingMessageTemplates.h"
#include "engine/tiles/KaltoTilePositionUpdater.h"
#include "layers/airspace/VL_AirspaceCtrl.h"
#include "layers/airspace/VL_AirspaceFile.h"
#include "platform/core/SceneObject.h"
#include "platform/storage/Preferences.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RangeSlider.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"

#include <nlohmann/json.hpp>

namespace vtest {

AirspaceWorld::AirspaceWorld(const std::vector<ClassFileSetup>& classes) {
    plat::Preferences::resetForTests();
    registerLoadingMessageTemplates();
    vallora::registerAirspaceTemplates();
    plat::SceneObject* globe = plat::SceneObject::create("Globe");
    globe->addComponent<KaltoTilePositionUpdater>();
    globe->addComponent<VL_ExecuteNextFrameService>();
    plat::SceneObject* canvas = plat::SceneObject::create("Canvas");
    canvas->addComponent<plat::Canvas>();
    plat::SceneObject* layer = plat::SceneObject::create("AirspaceLayer");
    ctrl = layer->addComponent<VL_AirspaceCtrl>();
    for (const ClassFileSetup& c : classes) {
        auto f = std::make_shared<VL_AirspaceFile>();
        f->AirspaceClassName = c.name;
        f->alternativeClassNames = c.alternatives;
        auto* t =
            plat::createUiObject("Toggle_" + c.name, canvas)->sceneObject().addComponent<plat::ui::Toggle>();
        // Set on without raising the change event, so filling the list runs no listener.
        t->setIsOnWithoutNotify(true);
        f->toggle = t;
        ctrl->airspaceFiles.push_back(std::move(f));
    }
    filter = plat::createUiObject("Filter", canvas)->sceneObject().addComponent<plat::ui::RangeSlider>();
    filter->setLimits(vallora::kAirspaceAltitudeMin, vallora::kAirspaceAltitudeMax);
    filter->setValues(vallora::kAirspaceAltitudeMin, vallora::kAirspaceAltitudeMax);
    ctrl->altitudeFilter = filter;
    h.step();
}

std::shared_ptr<VL_AirspaceFile> AirspaceWorld::file(const std::string& name) const {
    for (const auto& f : ctrl->airspaceFiles)
        if (f->AirspaceClassName == name) return f;
    return nullptr;
}

plat::ui::Toggle* AirspaceWorld::toggle(const std::string& name) const {
    auto f = file(name);
    return f ? f->toggle.get() : nullptr;
}

// A stored file with an empty feature list gives "[]", which keeps it apart from "null".
std::string AirspaceWorld::storedNames(const std::string& className) const {
    auto text = VL_SaveStore::Load<std::string>(className, "Airspaces");
    if (!text) return "null";
    auto doc = nlohmann::json::parse(*text);
    std::string names;
    for (const auto& f : doc["features"]) {
        if (!names.empty()) names += ",";
        names += f["properties"]["name"].get<std::string>();
    }
    return "[" + names + "]";
}

void AirspaceWorld::wait(float seconds) {
    // Rounded, since a float division can land just under a whole number and a bare cast would
    // then lose a frame: 0.7 s gives 7 frames. Less than 0.05 s gives none.
    const int frames = static_cast<int>(std::lround(seconds / 0.1f));
    h.step(frames, 0.1f);
}

std::size_t AirspaceWorld::volumes() const {
    std::size_t alive = 0;
    for (const auto& piece : ctrl->instantiatedAirspaces)
        if (piece.get() && !piece.get()->destroyPending()) ++alive;
    // Whole division counts complete volumes: 5 living pieces give 1. Pieces waiting to be
    // destroyed are already left out, even where their handle still resolves.
    return alive / 3;
}

bool AirspaceWorld::spinnerShown() const {
    SorvinLoadingMessageDisplay* d = SorvinLoadingMessageDisplay::Instance();
    if (!d) return false;
    auto it = d->loadingMessages.find(SorvinLoadingMessageDisplay::kSpinnerFullScreen);
    if (it == d->loadingMessages.end() || !it->second.get()) return false;
    return it->second.get()->sceneObject().activeSelf();
}

std::string triangleAt(double lat, double lng) {
    auto dp = [](double la, double lo) {
        return "DP " + plat::doubleText(la) + "N " + plat::doubleText(lo) + "E\n";
    };
    return dp(lat, lng) + dp(lat + 0.05, lng) + dp(lat, lng + 0.05);
}

std::string record(const std::string& cls, const std::string& name, const std::string& base,
                   const std::string& top, double lat, double lng) {
    std::string r = "AC " + cls + "\nAN " + name + "\n";
    // An empty limit leaves its line out, which gives a record without that limit instead of one
    // with a blank value.
    if (!base.empty()) r += "AL " + base + "\n";
    if (!top.empty()) r += "AH " + top + "\n";
    return r + triangleAt(lat, lng);
}

} // namespace vtest
