/*
 * Folds and unfolds the buttons found under the containers, and passes the tool buttons' actions
 * on to the menu targets and the main menu. The layout is recorded once at creation; later
 * openings move button i back to entry i of that record. This works only while the containers
 * yield the same buttons in the same order, since the index is the sole link between the two.
 */
#include "app/VL_ToolBoxBtnCtrl.h"

#include "app/MenuTargets.h"
#include "app/SorvinMapMainMenuCtrl.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

template <typename F>
void VL_ToolBoxBtnCtrl::forEachButton(F&& f) {
    for (const auto& container : BtnsContainer)
        if (plat::SceneObject* c = container.get())
            for (std::size_t i = 0; i < c->childCount(); ++i)
                f(*c->child(i));
}

void VL_ToolBoxBtnCtrl::awake() {
    originalBtnPositions.clear();
    // Positions must be recorded before closeMenu starts moving the buttons. A button without a
    // RectTransform still takes an entry, which keeps the later indices aligned.
    forEachButton([this](plat::SceneObject& b) {
        const auto* rt = b.getComponent<plat::RectTransform>();
        originalBtnPositions.push_back(rt ? rt->anchoredPosition() : plat::Vector2{0, 0});
    });
    closeMenu();
}

void VL_ToolBoxBtnCtrl::stopClosingMoves() {
    for (plat::TweenHandle& t : activeTweens)
        t.kill();
    activeTweens.clear();
}

plat::TweenHandle VL_ToolBoxBtnCtrl::moveAndHide(plat::SceneObject& button, float duration) {
    auto* rt = button.getComponent<plat::RectTransform>();
    if (!rt) return {};
    // The callback holds a handle, not the reference, because the button may be gone when the move
    // ends.
    plat::Handle<plat::SceneObject> target(&button);
    return plat::TweenService::current(world()).moveAnchored(rt, animationTargetPosition, duration, [target] {
        if (plat::SceneObject* b = target.get()) b->setActive(false);
    });
}

void VL_ToolBoxBtnCtrl::closeMenu() {
    stopClosingMoves();
    forEachButton([this](plat::SceneObject& b) {
        // Buttons already switched off are skipped, and the rest share one duration without the
        // stagger that ToggleBtns applies.
        if (b.activeInHierarchy()) activeTweens.push_back(moveAndHide(b, animationDuration));
    });
    menuIsOpen = false;
}

void VL_ToolBoxBtnCtrl::ToggleBtns() {
    // A closing move still under way would pull a button back to the target and switch it off
    // after it was opened.
    stopClosingMoves();
    std::size_t i = 0;
    const bool opening = !menuIsOpen;
    forEachButton([&](plat::SceneObject& b) {
        // The stagger lengthens the move instead of postponing its start: with the defaults,
        // button 3 takes 0.015 + 0.015 × 3 = 0.06 s.
        const float duration = animationDuration + animationDelay * static_cast<float>(i);
        if (opening) {
            b.setActive(true);
            auto* rt = b.getComponent<plat::RectTransform>();
            if (rt && i < originalBtnPositions.size())
                plat::TweenService::current(world()).moveAnchored(rt, originalBtnPositions[i], duration);
        } else {
            activeTweens.push_back(moveAndHide(b, duration));
        }
        ++i;
    });
    menuIsOpen = !menuIsOpen;
}

void VL_ToolBoxBtnCtrl::displayAirspace() {
    MenuTargets::current().showAirspaceConfigScreen();
}

void VL_ToolBoxBtnCtrl::toggleMeteo() {
    MenuTargets::current().toggleMeteo();
}

void VL_ToolBoxBtnCtrl::toggleAvalancheForecast() {
    MenuTargets& t = MenuTargets::current();
    // The toggle comes first, so the colour below shows the new state.
    t.toggleRiskMarkerDisplay();
    if (plat::ui::Image* bg = avalancheForecastBackground.get())
        bg->setColor(t.showRiskMarkers() ? activeBtnColor : defaultBtnColor);
}

void VL_ToolBoxBtnCtrl::toggleSearchView() {
    SorvinMapMainMenuCtrl::openSearch();
}

void VL_ToolBoxBtnCtrl::showTopo() {
    SorvinMapMainMenuCtrl::openTopoList();
    if (plat::SceneObject* panel = topoPanel.get()) panel->setActive(true);
}

void VL_ToolBoxBtnCtrl::openPOIView() {
    SorvinMapMainMenuCtrl::openPOIs();
}

void VL_ToolBoxBtnCtrl::flightSim() {
    MenuTargets::current().startGameModeSelection();
}
