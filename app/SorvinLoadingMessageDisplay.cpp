/*
 * Shows loading overlays, keeping one per template name and reusing it for later messages. The
 * basic overload finds or creates the overlay and shows the text; the other two add a routine that
 * hides it once a condition holds, the request version by turning the request into such a
 * condition.
 */
#include "app/SorvinLoadingMessageDisplay.h"

#include "app/ValloraLoadingMessage.h"
#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/net/WebRequest.h"

namespace {

plat::Routine hideWhenDone(plat::Handle<ValloraLoadingMessage> overlay, std::function<bool()> isDone) {
    // An empty condition counts as done, so the overlay is hidden without waiting.
    while (isDone && !isDone())
        co_await plat::nextFrame();
    // The overlay may have been destroyed during the wait, hence the fresh lookup through the
    // handle.
    if (auto* o = overlay.get()) o->Hide();
}

} // namespace

plat::Handle<ValloraLoadingMessage>
SorvinLoadingMessageDisplay::displayLoadingMessage(const std::string& templateName,
                                                   const std::string& message) {
    // Inserts an empty entry for a new name. The reference points into the map, so it must not be
    // used after the erase below.
    plat::Handle<ValloraLoadingMessage>& overlay = loadingMessages[templateName];
    if (!overlay) {
        plat::SceneObject* root = world().instantiate(templateName);
        ValloraLoadingMessage* component = root ? root->getComponent<ValloraLoadingMessage>() : nullptr;
        if (!component) {
            plat::logErrorF("No loading message template named \"{}\"", templateName);
            // An instance without the message component is of no use, so it is destroyed and its
            // entry removed; the next call then tries again.
            if (root) world().destroy(root);
            loadingMessages.erase(templateName);
            return {};
        }
        overlay = component;
    }
    overlay->Show(message);
    return overlay;
}

plat::Handle<ValloraLoadingMessage>
SorvinLoadingMessageDisplay::displayLoadingMessage(const std::string& templateName,
                                                   std::function<bool()> isDone, const std::string& message) {
    auto overlay = displayLoadingMessage(templateName, message);
    // No routine is started when the overlay could not be made, and the condition is then never
    // called.
    if (overlay) startRoutine(hideWhenDone(overlay, std::move(isDone)));
    return overlay;
}

plat::Handle<ValloraLoadingMessage> SorvinLoadingMessageDisplay::displayLoadingMessage(
    const std::string& templateName, std::shared_ptr<plat::WebRequest> request, const std::string& message) {
    // The lambda shares ownership of the request, keeping it alive while it is polled. A null
    // request counts as done.
    return displayLoadingMessage(
        templateName, [request = std::move(request)] { return !request || request->isDone(); }, message);
}
