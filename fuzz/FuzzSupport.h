#pragma once
// Shared by the fuzz targets: a silent log, and a check that turns a broken promise of a parser into
// a crash the fuzzer reports (with the input that broke it).
#include "platform/core/Log.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace vfuzz {

// Parsers log what they refuse; at thousands of inputs a second that is all the fuzzer would do.
inline void silenceLog() {
    plat::setLogSink([](plat::LogLevel, std::string_view) {});
}

[[noreturn]] inline void broken(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
    std::abort();
}

// Equal, or both NaN.
inline bool sameNumber(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace vfuzz

#define FUZZ_CHECK(cond)                                                                                     \
    do {                                                                                                     \
        if (!(cond)) ::vfuzz::broken(#cond, __FILE__, __LINE__);                                             \
    } while (0)
