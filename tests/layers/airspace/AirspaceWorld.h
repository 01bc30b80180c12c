#pragma once
// A small world for the airspace layer: the services it stands on (next-frame service, position
// updater, loading overlays), a controller with class files of the test's choice, each with a
// real toggle, and the altitude range slider. Saves go to a temporary data folder.
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"

#include <memory>
#include <string>
#include <vector>

class VL_AirspaceCtrl;
class VL_AirspaceFile;
namespace plat {
class SceneObject;
namespace ui {
class RangeSlider;
class Toggle;
} // namespace ui
} // namespace plat

namespace vtest {

struct ClassFileSetup {
    std::string name;
    std::vector<std::string> alternatives;
};

class AirspaceWorld {
public:
    explicit AirspaceWorld(const std::vector<ClassFileSetup>& classes);

    TempDataFolder folder;
    SceneHarness h;
    VL_AirspaceCtrl* ctrl = nullptr;
    plat::ui::RangeSlider* filter = nullptr;

    std::shared_ptr<VL_AirspaceFile> file(const std::string& name) const;
    plat::ui::Toggle* toggle(const std::string& name) const;
    // The names in the stored file of a class, "[a,b]" ("null" when there is no file).
    std::string storedNames(const std::string& className) const;
    // Frames of 0.1 s.
    void wait(float seconds);
    // The volumes on the globe (three pieces each) that are still alive.
    std::size_t volumes() const;
    bool spinnerShown() const;
};

// Three points around (lat, lng), a few kilometres across.
std::string triangleAt(double lat, double lng);
// An OpenAir record.
std::string record(const std::string& cls, const std::string& name, const std::string& base,
                   const std::string& top, double lat = 46.0, double lng = 7.0);

} // namespace vtest
