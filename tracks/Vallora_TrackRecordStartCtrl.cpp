#include "tracks/Vallora_TrackRecordStartCtrl.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tracks/ActivityIcon.h"
#include "tracks/VL_ActivityType.h"

void Vallora_TrackRecordStartCtrl::pickActivity(PickAction action) {
    ++pickCount_;
    rebuildList();
    ActivitySelectedCallback = std::move(action);
    if (plat::SceneObject* c = canvas.get()) c->setActive(true);
}

void Vallora_TrackRecordStartCtrl::hideView() {
    if (plat::SceneObject* c = canvas.get()) c->setActive(false);
}

void Vallora_TrackRecordStartCtrl::pickSport(std::shared_ptr<VL_ActivityType> activity) {
    plat::logInfo(kPressedLog);
    // A copy: the action may open the picker again and replace the stored one.
    if (PickAction action = ActivitySelectedCallback) action(std::move(activity));
    hideView();
}

void Vallora_TrackRecordStartCtrl::rebuildList() {
    sports_.clear();
    if (const VL_ActivityTypeService* service = VL_ActivityTypeService::Instance())
        sports_ = service->getActivityTypes();
    plat::SceneObject* list = ListPanel.get();
    if (!list) return;
    // Collected first: outside a frame a destroy takes the child out of the list at once.
    std::vector<plat::SceneObject*> old;
    for (std::size_t i = 0; i < list->childCount(); ++i)
        old.push_back(list->child(i));
    for (plat::SceneObject* button : old) {
        // Gone at the end of the frame; out of sight and out of reach at once.
        button->setActive(false);
        world().destroy(button);
    }
    plat::Handle<Vallora_TrackRecordStartCtrl> self(this);
    for (const auto& activity : sports_) {
        if (!activity) continue;
        plat::SceneObject* button = world().instantiate(buttonTemplate, list);
        if (!button) {
            plat::logError("No activity button template named " + buttonTemplate);
            return;
        }
        button->setName(activity->Name());
        if (auto* text = button->getComponentInChildren<plat::ui::Text>(true))
            text->setText(activity->Name());
        if (auto* image = button->getComponentInChildren<plat::ui::Image>(true))
            image->setSprite(activitySprite(activity.get()));
        if (auto* b = button->getComponentInChildren<plat::ui::Button>(true))
            b->onClick().addListener([self, activity] {
                if (Vallora_TrackRecordStartCtrl* c = self.get()) c->pickSport(activity);
            });
    }
}
