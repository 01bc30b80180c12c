#pragma once
// One message box: a text and a row of buttons, each of which closes the box and then runs its own
// action. Built from the "KaltoMsgBox" template; its buttons from "KaltoMsgBoxButton". The message
// and the button names are shown as plain text, exactly as given. Main thread only.
#include "platform/core/Component.h"

#include <functional>
#include <string>
#include <vector>

namespace plat {
class RectTransform;
namespace ui {
class Text;
}
} // namespace plat

class KaltoMessageBox : public plat::Component {
public:
    using Action = std::function<void()>;

    static constexpr const char* kTemplateName = "KaltoMsgBox";
    static constexpr const char* kButtonTemplateName = "KaltoMsgBoxButton";

    // Set by the template.
    plat::Handle<plat::ui::Text> messageZone;
    plat::Handle<plat::RectTransform> ButtonsContainer;

    // Shows the message and adds one button per name, in order. The click on button i closes the
    // box, then runs actions[i] when there is one; actions beyond the names never run. With no
    // names the box has no way to close.
    void init(const std::string& message, const std::vector<std::string>& ButtonNames,
              const std::vector<Action>& actions);
    // Destroys the box at the end of the current frame, so a button's action still runs while the
    // box exists.
    void deleteMessageBox();

    // Registers the two templates (once; later calls change nothing).
    static void registerTemplates();
};
