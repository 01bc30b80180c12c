/*
 * Runs a tour as a queue of steps, each of which highlights a control, places the tooltip and then
 * waits for a click or sets a timer. Every advance goes through nextStep, which takes one step off
 * the queue on the following frame, and the last step of both tours hides the overlay. Whether the
 * container is active is also what tells the wired buttons that a tour is running. Within a step
 * the highlight must be placed before the tooltip, which is positioned from it.
 */
#include "app/VL_Tutorials.h"

#include "app/VL_ExecuteNextFrameService.h"
#include "platform/core/Log.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

void VL_Tutorials::start() {
    if (auto* c = container.get()) c->setActive(false);
    // The delayed call outlives this method, so it goes through a handle that can be found empty
    // if the component is gone by then.
    plat::Handle<VL_Tutorials> self(this);
    if (auto* runner = VL_ExecuteNextFrameService::Instance())
        runner->executeInSeconds(
            [self] {
                if (auto* t = self.get()) t->startGeneralOverviewTutorial();
            },
            0.5f);
}

void VL_Tutorials::startGeneralOverviewTutorial() {
    ExecuteIfPrefNotSet(kGeneralOverviewKey, [this] { startTour(generalOverviewSteps()); });
}

void VL_Tutorials::startRouteSuggestionTutorial() {
    ExecuteIfPrefNotSet(kRouteSuggestionKey, [this] { startTour(routeSuggestionSteps()); });
}

void VL_Tutorials::ExecuteIfPrefNotSet(const std::string& key, const std::function<void()>& action,
                                       bool force) {
    if (plat::Preferences::hasKey(key) && !force) return;
    action();
    // The key is stored as soon as the action returns, which for a tour means when it has started;
    // one broken off halfway is not offered again.
    plat::Preferences::setInt(key, 1);
    (void)plat::Preferences::save(); // a failure is logged and retried by the store's timer
}

void VL_Tutorials::startTour(std::deque<Step> steps) {
    if (auto* c = container.get()) c->setActive(true);
    tutorialSteps = std::move(steps);
    // The timed steps of an earlier tour may have left clicks disabled, so each tour begins with
    // them enabled.
    allowClick = true;
    nextStep();
}

std::deque<VL_Tutorials::Step> VL_Tutorials::generalOverviewSteps() {
    return {
        [this] {
            focusOnRectTransformWithName("ToolBoxBtn", 5);
            toolTip("Click here to discover the different tools", ToolTipPosition::Left, 0, -5);
        },
        [this] {
            focusOnRectTransformWithName("LayerBtn", 5);
            toolTip("Or here to choose for some maps", ToolTipPosition::Left, 0, -5);
        },
        [this] { endTutorial(); },
    };
}

// The first two steps wait for the user to click the highlighted control. The next three only show
// something: they block clicks and move on by timer, so a click cannot advance the queue a second
// time.
std::deque<VL_Tutorials::Step> VL_Tutorials::routeSuggestionSteps() {
    return {
        [this] {
            focusOnRectTransformWithName("ToolBoxBtn", 5);
            toolTip("Click here to open \n the route suggestions", ToolTipPosition::Left, 0, -5);
        },
        [this] {
            focusOnRectTransformWithName("Topos", 5);
            toolTip("Open the topo view", ToolTipPosition::Left, 0, -5);
        },
        [this] {
            allowClick = false;
            focusOnRectTransformWithName("Vallora_Vertical_ScrollView_limited_width", 0);
            toolTip("You can view all \n the available routes here", ToolTipPosition::Center, 0, 0);
            nextStepInSeconds(3);
        },
        [this] {
            allowClick = false;
            focusOnRectTransformWithName("Filtres", 0);
            toolTip("You can filter the routes by going here", ToolTipPosition::Left, 0, -5);
            nextStepInSeconds(3);
        },
        [this] {
            allowClick = false;
            focusOnRectTransformWithName("Cartes", 0);
            toolTip("And view all the routes departure on the map", ToolTipPosition::Left, 0, -5);
            nextStepInSeconds(3);
        },
        [this] { endTutorial(); },
    };
}

// Deferring by a frame keeps the step from running inside the click handler or timer callback that
// asked for it.
void VL_Tutorials::nextStep() {
    plat::Handle<VL_Tutorials> self(this);
    if (auto* runner = VL_ExecuteNextFrameService::Instance())
        runner->executeNextFrame([self] {
            if (auto* t = self.get()) t->runNextStep();
        });
}

// The delay ends in nextStep, not in the step itself, so one more frame passes after the given
// seconds.
void VL_Tutorials::nextStepInSeconds(float seconds) {
    plat::Handle<VL_Tutorials> self(this);
    if (auto* runner = VL_ExecuteNextFrameService::Instance())
        runner->executeInSeconds(
            [self] {
                if (auto* t = self.get()) t->nextStep();
            },
            seconds);
}

void VL_Tutorials::runNextStep() {
    if (tutorialSteps.empty()) return;
    // The step is moved out and removed before it runs, so it may itself refill or replace the
    // queue.
    Step step = std::move(tutorialSteps.front());
    tutorialSteps.pop_front();
    step();
}

void VL_Tutorials::endTutorial() {
    if (auto* c = container.get()) c->setActive(false);
}

bool VL_Tutorials::isRunning() const {
    const plat::SceneObject* c = container.get();
    return c && c->activeSelf();
}

void VL_Tutorials::focusOnRectTransformWithName(std::string_view objectName, float margins) {
    plat::SceneObject* target = world().findObject(objectName);
    plat::RectTransform* rt = target ? target->getComponent<plat::RectTransform>() : nullptr;
    if (!rt) {
        plat::logWarning("Tour: no control named " + std::string(objectName) + " to highlight");
        return;
    }
    const plat::Vector2 p = rt->pivot();
    const float w = rt->width(), h = rt->height();
    // Local points are measured from the pivot: with pivot (0, 1) and size 100 × 40 the centre is
    // (50, -20). Going through the centre makes the result independent of the target's pivot.
    const plat::Vector3 centre = rt->transformPoint({(0.5f - p.x) * w, (0.5f - p.y) * h, 0});
    auto place = [&](plat::RectTransform* r, float grow) {
        if (!r) return;
        r->setLocalScale({1, 1, 1});
        r->setPosition(centre);
        // The margin is added to the whole width and height, not to each side: 5 widens a control
        // of 100 to 105.
        r->setSize({w + grow, h + grow});
    };
    place(focus ? &focus->rectTransform() : nullptr, margins);
    // The mask is 2 units smaller than the highlight in both directions, so the highlight's edge
    // extends 1 unit past it on each side when both are centred.
    place(mask.get(), margins - 2);
}

void VL_Tutorials::toolTip(const std::string& text, ToolTipPosition position, float verticalShift,
                           float horizontalShift) {
    if (auto* t = toolTipText.get()) t->setText(text);
    plat::RectTransform* source = toolTipPanel.get();
    plat::RectTransform* target = focus ? &focus->rectTransform() : nullptr;
    if (!source || !target) return;
    // The text has just changed, so the layout is brought up to date before any width is read.
    plat::Canvas::forceUpdateCanvases(world());
    const plat::Vector2 at = target->anchoredPosition();
    const float y = at.y + verticalShift;
    float x = 0;
    switch (position) {
    case ToolTipPosition::Center:
        x = at.x;
        break;
    case ToolTipPosition::Right:
        x = at.x + target->width() / 2 + source->width() / 2;
        break;
    case ToolTipPosition::Left:
        // Half of each width puts the two edges together, assuming centred pivots: a highlight at
        // 100 of width 60 and a panel of width 200 give -30, and a shift of -5 opens a small gap
        // at -35.
        x = at.x - target->width() / 2 - source->width() / 2;
        break;
    default:
        return; // not a position: the tooltip stays where it is
    }
    source->setAnchoredPosition({x + horizontalShift, y});
}

void VL_Tutorials::onPointerClick(plat::PointerEventData& e) {
    const plat::SceneObject* maskObj = mask ? &mask->sceneObject() : nullptr;
    // Delivering a click below can lead back into this method; the flag makes such a nested call
    // return at once instead of recursing.
    if (delivering_ || !maskObj) return;
    delivering_ = true;
    bool fromMask = false;
    for (const plat::RaycastResult& hit : plat::EventSystem::current(world()).raycastAll(e.position)) {
        plat::SceneObject* obj = hit.gameObject();
        if (!obj) continue;
        // Hits listed before the mask are passed over. From the mask on, each hit gets the click,
        // and the mask is recognised by name, so no other element under the pointer should share
        // it.
        if (!fromMask && obj->name() == maskObj->name()) fromMask = true;
        if (fromMask && allowClick)
            plat::events::execute<plat::IPointerClickHandler>(
                obj, [&](plat::IPointerClickHandler& h) { h.onPointerClick(e); });
    }
    delivering_ = false;
}

void VL_Tutorials::nextStepOnClick(plat::ui::Button& b, float delaySeconds) {
    // The tours are looked up at the click, not captured, so a button can be wired before they
    // exist and may outlive them. Outside a running tour the click does nothing here.
    b.onClick().addListener([delaySeconds] {
        VL_Tutorials* tours = Instance();
        if (!tours || !tours->isRunning()) return;
        if (delaySeconds > 0)
            tours->nextStepInSeconds(delaySeconds);
        else
            tours->nextStep();
    });
}
