#pragma once
// A headless OpenGL target for tests. Where the machine has no EGL surfaceless (or device) driver the
// test is skipped with the reason; under CI (CI or VALLORA_REQUIRE_GL set) that is a failure instead,
// since CI installs Mesa.
#include "platform/image/Image.h"
#include "platform/math/MathTypes.h"
#include "platform/render/HeadlessTarget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vtest {

// Fails, saying why, when there is no headless GL here.
plat::Result<std::unique_ptr<plat::HeadlessTarget>> makeHeadlessGl(int width, int height);
bool headlessGlRequired();

// The pixel at (x, y) counted from the bottom-left corner of a top-down picture.
plat::Color pixelAt(const plat::Image& img, int x, int y);
// Whether two colours differ by at most `tol` (0..1) per channel, alpha ignored.
bool near(const plat::Color& a, const plat::Color& b, float tol = 2.f / 255.f);
std::string describe(const plat::Color& c);

} // namespace vtest

// Declares `var`, a std::unique_ptr<plat::HeadlessTarget> of w x h, or skips the test.
#define VTEST_HEADLESS_GL(var, w, h)                                                                         \
    auto var##Made = vtest::makeHeadlessGl((w), (h));                                                        \
    if (!var##Made) {                                                                                        \
        const std::string& var##Why = var##Made.error().message;                                             \
        if (vtest::headlessGlRequired()) FAIL() << "No headless OpenGL although required: " << var##Why;     \
        GTEST_SKIP() << "No headless OpenGL on this machine: " << var##Why;                                  \
    }                                                                                                        \
    std::unique_ptr<plat::HeadlessTarget> var = std::move(var##Made).value()
