/*
 * Switches the content before calling the bound actions, in list order; empty actions are skipped,
 * since calling an empty std::function throws.
 */
#include "app/Vallora_AppView.h"

#include "platform/core/SceneObject.h"

namespace {
void runAll(const std::vector<std::function<void()>>& actions) {
    for (const auto& a : actions)
        if (a) a();
}
} // namespace

void Vallora_AppView::showView() {
    if (plat::SceneObject* content = viewContent.get()) content->setActive(true);
    runAll(viewShowActions);
}

void Vallora_AppView::hideView() {
    if (plat::SceneObject* content = viewContent.get()) content->setActive(false);
    runAll(viewHideActions);
}
