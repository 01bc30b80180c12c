#pragma once
// Global shader values set by name (e.g. "_VL_EnableARMode"). Kept here until the renderer's own
// global values take them over; readers then see the same names and values.
#include <optional>
#include <string_view>

class KaltoShaderGlobals {
public:
    static void setGlobalInt(std::string_view name, int value);
    static std::optional<int> getGlobalInt(std::string_view name);
};
