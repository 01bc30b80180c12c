#pragma once
// Guided tours of the globe screen. A tour darkens the screen except for one highlighted control,
// shows a tooltip next to it and lets clicks through only inside the highlight's hole; each click
// that reaches a control calling nextStep, or a timer, moves the tour on. Each tour runs once per
// installation, remembered in a stored preference named after it. The component sits on the
// overlay's root object, above `container`, so that it keeps running while the overlay is hidden
// and receives the clicks on the overlay. Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "platform/core/Handle.h"
#include "platform/ui/PointerEventData.h"

#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace plat {
class RectTransform;
namespace ui {
class Button;
class Image;
class Text;
} // namespace ui
} // namespace plat

enum class ToolTipPosition : int { Left = 0, Right = 1, Center = 2 };

class VL_Tutorials : public KaltoSingleton<VL_Tutorials>, public plat::IPointerClickHandler {
public:
    static constexpr std::string_view kTypeName = "VL_Tutorials";
    static constexpr const char* kGeneralOverviewKey = "startGeneralOverviewTutorial";
    static constexpr const char* kRouteSuggestionKey = "startRouteSuggestionTutorial";

    using Step = std::function<void()>;

    plat::Handle<plat::ui::Image> focus;
    plat::Handle<plat::RectTransform> mask;
    plat::Handle<plat::ui::Text> toolTipText;
    plat::Handle<plat::RectTransform> toolTipPanel;
    plat::Handle<plat::SceneObject> container;
    std::deque<Step> tutorialSteps;
    bool allowClick = false;

    void startGeneralOverviewTutorial();
    void startRouteSuggestionTutorial();
    // Runs `action` and stores 1 under `key` (saved at once) unless the key is stored; force runs it anyway.
    void ExecuteIfPrefNotSet(const std::string& key, const std::function<void()>& action, bool force = false);
    // On the next frame, the first remaining step runs (none: nothing).
    void nextStep();
    void nextStepInSeconds(float seconds);
    void endTutorial();
    // Places the highlight over the active object of that name; a missing one leaves it where it was.
    void focusOnRectTransformWithName(std::string_view objectName, float margins);
    void toolTip(const std::string& text, ToolTipPosition position, float verticalShift,
                 float horizontalShift);
    // Clicks inside the hole reach every element under the pointer from the hole on, while allowed.
    void onPointerClick(plat::PointerEventData& e) override;

    bool isRunning() const;
    // Makes a click on `b` move a running tour on, for the controls that tour steps wait on; after
    // `delaySeconds` where the click sets off a move the next step must not catch halfway.
    static void nextStepOnClick(plat::ui::Button& b, float delaySeconds = 0);

protected:
    void start() override;

private:
    void startTour(std::deque<Step> steps);
    void runNextStep();
    std::deque<Step> generalOverviewSteps();
    std::deque<Step> routeSuggestionSteps();
    bool delivering_ = false;
};
