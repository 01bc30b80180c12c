#include "platform/ui/Text.h"

namespace plat::ui {

Vector2 anchorFractions(TextAnchor a) {
    int i = static_cast<int>(a);
    return {0.5f * static_cast<float>(i % 3), 1.f - 0.5f * static_cast<float>(i / 3)};
}

} // namespace plat::ui
