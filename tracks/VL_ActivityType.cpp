/*
 * Publishes the scene's activity service and answers lookups in one of its two lists. awake
 * registers the component and fixes the language, so a later change of language does not switch
 * lists; start then pairs activities with icons. The lookups share getActivityTypes and so agree
 * on the list.
 */
#include "tracks/VL_ActivityType.h"

#include "platform/core/Log.h"
#include "platform/i18n/LocalizationManager.h"
#include "platform/render/Texture.h"

VL_ActivityTypeService* VL_ActivityTypeService::Instance() {
    return instance_.get();
}

void VL_ActivityTypeService::awake() {
    instance_ = this;
    french_ = plat::LocalizationManager::instance().currentLanguage() == "French";
}

// The builder fills the lists after the component is added, so icons are matched at start.
void VL_ActivityTypeService::start() {
    // Only the active list gets pictures; activities of the other one keep the image they had.
    for (const auto& activity : getActivityTypes()) {
        if (!activity) continue;
        bool found = false;
        for (const auto& picture : images) {
            if (picture && picture->name == activity->imageUrl) {
                activity->image = picture;
                found = true;
                break;
            }
        }
        if (!found) plat::logError("No icon named " + activity->imageUrl + " for activity " + activity->name);
    }
}

void VL_ActivityTypeService::onDestroy() {
    // Cleared only while it still points here: another service may have registered itself in awake
    // before this one is destroyed.
    if (instance_.get() == this) instance_.reset();
}

const std::vector<VL_ActivityTypePtr>& VL_ActivityTypeService::getActivityTypes() const {
    return french_ ? activitiesFR : activities;
}

VL_ActivityTypePtr VL_ActivityTypeService::getActivityTypeWithId(std::int32_t id) const {
    for (const auto& activity : getActivityTypes())
        if (activity && activity->serverID == id) return activity;
    return nullptr;
}

VL_ActivityTypePtr VL_ActivityTypeService::getDefaultActivity() const {
    const auto& list = getActivityTypes();
    return list.empty() ? nullptr : list.front();
}
