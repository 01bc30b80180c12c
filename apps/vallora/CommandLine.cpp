/*
 * Turns the argument array into a CommandLineOptions in one pass from left to right, returning an
 * error at the first argument it can't accept. A flag that takes a value pulls the next argument
 * through one lambda that moves the loop index on, so the loop never reads a value as a flag. When
 * a flag is repeated the last value wins, except that --open collects every item in order.
 */
#include "apps/vallora/CommandLine.h"

#include <charconv>
#include <string_view>

namespace vallora {
namespace {

// True only when the whole text is one number that fits an int: "12a" stops at the a and fails, as
// do "" and "+5".
bool parseInt(std::string_view s, int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

} // namespace

const char* usageText() {
    return "Usage: vallora [options]\n"
           "  --data-dir DIR        keep the app's data in DIR\n"
           "  --headless            render offscreen, without a window\n"
           "  --frames N            stop after N frames (headless default: 3)\n"
           "  --until-loaded        stop once the map has loaded\n"
           "  --screenshot FILE     write the last frame to FILE as PNG\n"
           "  --size WxH            window or offscreen size in pixels (default 1280x720)\n"
           "  --open URL|FILE       open a link or a file, as the phone hands them to the app\n"
           "  --help                show this text\n";
}

plat::Result<CommandLineOptions> parseCommandLine(int argc, const char* const* argv) {
    CommandLineOptions c;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // The flag's value, or null when the flag ends the line.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        auto noValue = [&] { return plat::fail(std::string(a) + " needs a value"); };
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad flag later on the line still gives an error
            // instead of the help.
            c.help = true;
        } else if (a == "--headless") {
            c.headless = true;
        } else if (a == "--until-loaded") {
            c.untilLoaded = true;
        } else if (a == "--data-dir") {
            const char* v = value();
            // Only the end of the line counts as a missing value: "--data-dir --headless" takes
            // "--headless" as the folder.
            if (!v) return noValue();
            c.dataDir = v;
        } else if (a == "--screenshot") {
            const char* v = value();
            if (!v) return noValue();
            c.screenshot = v;
        } else if (a == "--open") {
            const char* v = value();
            if (!v) return noValue();
            c.open.emplace_back(v);
        } else if (a == "--frames") {
            const char* v = value();
            if (!v) return noValue();
            if (!parseInt(v, c.frames) || c.frames < 1)
                return plat::fail("--frames needs a whole number of at least 1");
        } else if (a == "--size") {
            const char* v = value();
            if (!v) return noValue();
            std::string_view s = v;
            const auto x = s.find('x');
            int w = 0, h = 0;
            // The npos test has to come first, since npos + 1 wraps to 0. "800x600" splits into
            // 800 and 600; "800x600x2" fails because "600x2" isn't wholly a number.
            if (x == std::string_view::npos || !parseInt(s.substr(0, x), w) ||
                !parseInt(s.substr(x + 1), h) || w < 16 || h < 16 || w > 16384 || h > 16384)
                return plat::fail("--size needs WIDTHxHEIGHT, each from 16 to 16384");
            c.width = w;
            c.height = h;
        } else {
            return plat::fail("unknown option " + std::string(a));
        }
    }
    return c;
}

} // namespace vallora
