#pragma once
// A button's way to open a screen: switchView switches the view manager to viewName.
#include "platform/core/Component.h"

#include <string>

class Vallora_switchView : public plat::Component {
public:
    std::string viewName;
    void switchView();
};
