#pragma once
// Results in test output: a failed check prints the error and the warnings, not the object's bytes.
#include "platform/core/Result.h"

#include <gmock/gmock.h>

#include <ostream>

namespace plat {
template <typename T>
void PrintTo(const Result<T>& result, std::ostream* os) {
    if (result.ok()) {
        *os << "ok";
    } else {
        *os << "error \"" << result.error().message << "\"";
        if (!result.error().source.empty()) *os << " from \"" << result.error().source << "\"";
    }
    for (const std::string& w : result.warnings())
        *os << ", warning \"" << w << "\"";
}
} // namespace plat

namespace vtest {
MATCHER(IsOk, negation ? "fails" : "succeeds") {
    return arg.ok();
}

// A failure of the given plat::ErrorKind (a success never matches).
MATCHER_P(FailsWith, kind, negation ? "does not fail that way" : "fails with that kind of error") {
    return !arg.ok() && arg.error().kind == kind;
}
} // namespace vtest
