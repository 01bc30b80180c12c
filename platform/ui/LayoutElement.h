#pragma once
// Sizes that layout groups read from an element. Negative values mean "not set".
#include "platform/core/Component.h"

namespace plat::ui {

class LayoutElement final : public Component {
public:
    bool ignoreLayout = false; // the parent's layout group leaves the element alone
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
};

} // namespace plat::ui
