#pragma once
// The onboarding pages, an additive scene over the globe: pages that ask for the main sport, the
// main feature of interest and the location permission, with a free answer for "other"; every
// answer is an analytics event. While the pages show, the route planner ignores double taps and the
// globe follows the device position; both end with the pages (or the controller), when the scene
// unloads itself. Main thread only.
#include "app/VL_TutorialLinks.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <string>
#include <vector>

namespace plat {
class SceneObject;
namespace ui {
class InputField;
class Text;
} // namespace ui
} // namespace plat

class VL_tutorialV2Ctrl : public plat::Component {
public:
    static constexpr const char* kSceneName = "FirstUseTutorialV2";
    static constexpr const char* kAutoAdvancePage = "ApplyingCustom";
    static constexpr float kAutoAdvanceSeconds = 2.5f;

    std::vector<plat::Handle<plat::SceneObject>> pages;
    std::vector<plat::Handle<plat::SceneObject>> ABTestPages; // not used by code
    plat::Handle<plat::SceneObject> OtherPrompt;
    plat::Handle<plat::ui::InputField> promptField;
    plat::Handle<plat::ui::Text> questionText;
    std::string promptEvent;
    int currentPage = -1;

    void StartPage();
    void nextPage();
    void mainSport(const std::string& sportName);
    void mainFeature(const std::string& featureName);
    void sendPromptValue();
    void allowLocationAccess();
    void noLocationAccess();

protected:
    void start() override;
    void onDestroy() override;

private:
    void openPrompt(const std::string& eventName);
    void endLocationFollow();
    tutorial_links::ListenerId locationListener_ = 0;
};
