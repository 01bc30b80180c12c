#pragma once
// Asks the theme for styles by id and applies them to its own object, in order, so later styles
// override earlier ones. Main thread only.
#include "platform/core/Component.h"

#include <string>
#include <vector>

class UIStyleLoader final : public plat::Component {
public:
    std::vector<std::string> styleIds;

    // A style id the theme does not hold is logged and skipped.
    void applyStyles();
};
