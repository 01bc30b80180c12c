/*
 * Once per frame the service compares the kind of the current activity with the list of each
 * registered element and switches the element's object on or off. Elements register in awake and
 * unregister in onDestroy, and each side holds the other only through a handle. The activity comes
 * from the stored id at start and later from setActivity, which the sport button feeds with the
 * picker's choice.
 */
#include "app/VL_DisplayOnlyForSportsService.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Image.h"
#include "tracks/ActivityIcon.h"
#include "tracks/VL_ActivityType.h"
#include "tracks/Vallora_TrackRecordStartCtrl.h"

#include <algorithm>

void VL_DisplayOnlyForSportsService::Register(VL_DisplayOnlyForSports* element) {
    if (!element) return;
    if (!registeredElements)
        registeredElements = std::make_unique<std::vector<plat::Handle<VL_DisplayOnlyForSports>>>();
    registeredElements->emplace_back(element);
}

void VL_DisplayOnlyForSportsService::Unregister(VL_DisplayOnlyForSports* element) {
    if (!registeredElements) return;
    // Erases the first matching entry only, so an element registered twice would need two calls.
    // One that was never registered changes nothing.
    auto it = std::find_if(registeredElements->begin(), registeredElements->end(),
                           [element](const auto& h) { return h.get() == element; });
    if (it != registeredElements->end()) registeredElements->erase(it);
}

void VL_DisplayOnlyForSportsService::restoreActivityChoice() {
    const int id = plat::Preferences::getInt(kActivityTypeIDKey, kDefaultActivityTypeID);
    const VL_ActivityTypeService* types = VL_ActivityTypeService::Instance();
    // Without the type service, or with an id it does not know, the activity becomes null. The
    // stored id is not rewritten, so the next start tries the same one again.
    activityType = types ? types->getActivityTypeWithId(id) : nullptr;
    if (!activityType) plat::logErrorF("No activity with server id {}", id);
}

void VL_DisplayOnlyForSportsService::setActivity(std::shared_ptr<VL_ActivityType> activity) {
    if (!activity) return; // nothing to store: the current one stays
    // The id must be read before the move below empties the pointer. Storing it lets
    // restoreActivityChoice find the same activity in the next run.
    plat::Preferences::setInt(kActivityTypeIDKey, activity->ServerID());
    activityType = std::move(activity);
}

bool VL_DisplayOnlyForSportsService::isCurrentActivity(const VL_ActivityType* activity) const {
    // Compares addresses, not ids. A null argument gives false even while there is no current
    // activity.
    return activity && activity == activityType.get();
}

void VL_DisplayOnlyForSportsService::start() {
    restoreActivityChoice();
}

void VL_DisplayOnlyForSportsService::update() {
    if (!registeredElements) return;
    // A copy: an element may register or go while the pass runs.
    const auto elements = *registeredElements;
    // Each handle is resolved when its turn comes, so an element destroyed earlier in the same
    // pass is skipped.
    for (const auto& h : elements)
        if (VL_DisplayOnlyForSports* e = h.get()) e->UpdateDisplay();
}

void VL_DisplayOnlyForSports::UpdateDisplay() {
    const VL_DisplayOnlyForSportsService* service = registeredWith_.get();
    if (!service || !service->activityType) return;
    // An empty list gives false, which hides the element for every activity.
    const bool shown =
        std::find(allowed.begin(), allowed.end(), service->activityType->enumCorrespondance) != allowed.end();
    // The object is touched only when its state differs, since this runs every frame.
    if (sceneObject().activeSelf() != shown) sceneObject().setActive(shown);
}

void VL_DisplayOnlyForSports::awake() {
    // Registered at creation, so that an element that starts hidden is still shown when its sport
    // becomes current.
    if (auto* service = VL_DisplayOnlyForSportsService::Instance()) {
        service->Register(this);
        // Remembered so that onDestroy unregisters from this very service, whatever Instance()
        // returns by then.
        registeredWith_ = service;
    }
}

void VL_DisplayOnlyForSports::onDestroy() {
    if (auto* service = registeredWith_.get()) service->Unregister(this);
}

void VL_SwitchSportBtnCtrl::switchSports() {
    auto* picker = Vallora_TrackRecordStartCtrl::Instance();
    if (!picker) return;
    // The callback captures nothing and looks the service up when it runs, so it cannot hold a
    // stale pointer. A null choice is ignored by setActivity.
    picker->pickActivity([](std::shared_ptr<VL_ActivityType> activity) {
        if (auto* service = VL_DisplayOnlyForSportsService::Instance())
            service->setActivity(std::move(activity));
    });
}

void VL_SwitchSportBtnCtrl::update() {
    plat::ui::Image* icon = sportIcon.get();
    const auto* service = VL_DisplayOnlyForSportsService::Instance();
    if (!icon || !service || !service->activityType) return;
    // An activity without a sprite leaves the old icon in place, and an unchanged sprite is not
    // set again.
    if (auto sprite = activitySprite(service->activityType.get()); sprite && sprite != icon->sprite())
        icon->setSprite(std::move(sprite));
}
