#pragma once
// A label that shows a localised term, followed by " (unit)" in the current unit system when it
// names a unit. Main thread only.
#include "app/VL_UnitSystemConvertion.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <string>

namespace plat::ui {
class Text;
}

class VL_SetLocalizedTextWithUnitString : public plat::Component {
public:
    plat::Handle<plat::ui::Text> targetTxt;
    std::string LocString;
    UnitOfMeasure mesureUnit = UnitOfMeasure::none;

    // The label's text: the term, and the unit unless mesureUnit is none.
    std::string composedText() const;

protected:
    void awake() override;
    void update() override;
};
