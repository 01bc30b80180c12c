#include "tracks/Vallora_TrackRecordStartCtrl.h"

#include "platform/core/SceneObject.h"
#include "tracks/VL_ActivityType.h"

void Vallora_TrackRecordStartCtrl::pickActivity(PickAction action) {
    action_ = std::move(action);
    ++pickCount_;
    sports_.clear();
    if (const VL_ActivityTypeService* service = VL_ActivityTypeService::Instance())
        sports_ = service->getActivityTypes();
    if (canvas) canvas->setActive(true);
}

void Vallora_TrackRecordStartCtrl::pickSport(std::shared_ptr<VL_ActivityType> activity) {
    if (canvas) canvas->setActive(false);
    if (action_) action_(std::move(activity));
}
