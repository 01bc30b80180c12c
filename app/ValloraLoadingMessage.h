#pragma once
// The root component of a loading overlay template: showing activates the overlay's object.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <string>

namespace plat::ui {
class Text;
}

class ValloraLoadingMessage : public plat::Component {
public:
    // Activates the overlay; the message goes into textMessageField when there is one.
    void Show(const std::string& message);
    void Hide();

    plat::Handle<plat::ui::Text> textMessageField;
};
