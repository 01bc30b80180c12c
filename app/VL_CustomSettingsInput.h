#pragma once
// A numeric plus/minus setting kept in a stored float preference. With limitValues a step is refused
// once the value has reached the limit, so one step may end past it by less than an increment.
// Main thread only.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"

#include <string>

namespace plat::ui {
class Text;
}

class VL_CustomSettingsInput : public plat::Component {
public:
    std::string ParamTitle = "Title";
    std::string LocKey; // localisation term of the title, when not ""
    plat::Handle<plat::ui::Text> valueTxt, titleTxt;
    float increment = 1;
    float MaxValue = 0, MinValue = 0;
    bool limitValues = false;
    float defaultValue = 0; // the current value
    std::string PrefToChange = "myuserparam";
    plat::Event<> valueChangeEvent;
    bool initWithPrefs = true;

    void increase();
    void decrease();

protected:
    void start() override;
    void update() override;

private:
    void store();
};
