#pragma once
// The toolbox: a button that fans out a column of tool buttons. Closed buttons gather under the
// toolbox button and are switched off when their move ends; opened ones move back to where the
// scene laid them out, button i arriving after animationDuration + animationDelay × i. The fan is
// laid out open and folds itself at creation. Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "platform/core/Handle.h"
#include "platform/math/MathTypes.h"
#include "platform/ui/TweenService.h"

#include <string_view>
#include <vector>

namespace plat::ui {
class Image;
}

class VL_ToolBoxBtnCtrl : public KaltoSingleton<VL_ToolBoxBtnCtrl> {
public:
    static constexpr std::string_view kTypeName = "VL_ToolBoxBtnCtrl";

    std::vector<plat::Handle<plat::SceneObject>> BtnsContainer;
    std::vector<plat::Vector2> originalBtnPositions;
    float animationDuration = 0.015f;
    float animationDelay = 0.015f;
    plat::Vector2 animationTargetPosition{0, 0};
    bool menuIsOpen = true;
    plat::Color defaultBtnColor{0.16f, 0.36f, 0.72f, 0.95f}, activeBtnColor{0.85f, 0.45f, 0.1f, 0.95f};
    plat::Handle<plat::ui::Image> avalancheForecastBackground;
    // What the topo entry opens besides the topo list: the route suggestions panel.
    plat::Handle<plat::SceneObject> topoPanel;
    std::vector<plat::TweenHandle> activeTweens;

    void ToggleBtns();
    void closeMenu();
    void displayAirspace();
    void toggleMeteo();
    void toggleAvalancheForecast();
    void toggleSearchView();
    void showTopo();
    void openPOIView();
    void flightSim();

protected:
    void awake() override;

private:
    template <typename F>
    void forEachButton(F&& f);
    void stopClosingMoves();
    plat::TweenHandle moveAndHide(plat::SceneObject& button, float duration);
};
