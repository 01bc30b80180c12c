#pragma once
// A check box that remembers its state in a stored int (1 on, 0 off). Until the key is stored the
// toggle keeps the state the scene gave it. Stored on every change and when disabled.
// Main thread only.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"

#include <string>

namespace plat::ui {
class Toggle;
}

class VL_SaveCheckBoxState : public plat::Component {
public:
    plat::Handle<plat::ui::Toggle> toggle;
    std::string prefKey = "key";

protected:
    void awake() override;
    void start() override;
    void onDisable() override;
    void onDestroy() override;

private:
    plat::Event<bool>::Id listener_ = 0;
    bool listening_ = false;
};
