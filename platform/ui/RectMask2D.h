#pragma once
// Clips the elements below its object to its rectangle: outside it they are neither drawn nor hit.
#include "platform/core/Component.h"

namespace plat::ui {

class RectMask2D final : public Component {};

} // namespace plat::ui
