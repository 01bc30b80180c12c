/*
 * Stores named integers in one process-wide map created on first use. Reading a name that was
 * never set gives nullopt, which differs from a stored 0.
 */
#include "engine/render/KaltoShaderGlobals.h"

#include <map>
#include <string>

namespace {
std::map<std::string, int, std::less<>>& ints() {
    static std::map<std::string, int, std::less<>> values;
    return values;
}
} // namespace

void KaltoShaderGlobals::setGlobalInt(std::string_view name, int value) {
    ints()[std::string(name)] = value;
}

std::optional<int> KaltoShaderGlobals::getGlobalInt(std::string_view name) {
    auto it = ints().find(name);
    if (it == ints().end()) return std::nullopt;
    return it->second;
}
