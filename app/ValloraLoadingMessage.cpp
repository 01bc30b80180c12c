/*
 * Switches the overlay's own object on and off; a missing text field leaves Show working without a
 * message.
 */
#include "app/ValloraLoadingMessage.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

void ValloraLoadingMessage::Show(const std::string& message) {
    sceneObject().setActive(true);
    if (auto* text = textMessageField.get()) text->setText(message);
}

void ValloraLoadingMessage::Hide() {
    sceneObject().setActive(false);
}
