/*
 * Creates message boxes from the registered template and passes their text, buttons and actions on
 * to KaltoMessageBox::init().
 */
#include "engine/ui/KaltoMessageBoxManager.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

KaltoMessageBox*
KaltoMessageBoxManager::newMultipleButtonMessageBox(const std::string& message,
                                                    const std::vector<std::string>& ButtonNames,
                                                    const std::vector<KaltoMessageBox::Action>& actions) {
    // Must come before instantiate(), which looks the template up by name.
    KaltoMessageBox::registerTemplates();
    plat::SceneObject* obj = world().instantiate(KaltoMessageBox::kTemplateName);
    KaltoMessageBox* box = obj ? obj->getComponent<KaltoMessageBox>() : nullptr;
    if (!box) {
        plat::logError("KaltoMessageBoxManager: the message box could not be built");
        return nullptr;
    }
    box->init(message, ButtonNames, actions);
    // The box belongs to the scene and is destroyed after a click on one of its buttons, so a
    // caller must not use this pointer beyond that.
    return box;
}

KaltoMessageBox* KaltoMessageBoxManager::newOkMessageBoxNoAction(const std::string& message) {
    KaltoMessageBoxManager* manager = Instance();
    if (!manager) return nullptr; // several managers in the scene, already logged
    // The empty action list is what makes the button only close the box.
    return manager->newMultipleButtonMessageBox(message, {kOkButtonName}, {});
}
