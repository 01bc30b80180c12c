#include "apps/vallora/CommandLine.h"

#include <charconv>
#include <string_view>

namespace vallora {
namespace {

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

ParseResult parseCommandLine(int argc, const char* const* argv) {
    ParseResult r;
    CommandLine& c = r.line;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        auto value = [&](std::string_view flag) -> const char* {
            if (i + 1 >= argc) {
                r.error = std::string(flag) + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            c.help = true;
        } else if (a == "--headless") {
            c.headless = true;
        } else if (a == "--until-loaded") {
            c.untilLoaded = true;
        } else if (a == "--data-dir") {
            const char* v = value(a);
            if (!v) return r;
            c.dataDir = v;
        } else if (a == "--screenshot") {
            const char* v = value(a);
            if (!v) return r;
            c.screenshot = v;
        } else if (a == "--open") {
            const char* v = value(a);
            if (!v) return r;
            c.open.emplace_back(v);
        } else if (a == "--frames") {
            const char* v = value(a);
            if (!v) return r;
            if (!parseInt(v, c.frames) || c.frames < 1) {
                r.error = "--frames needs a whole number of at least 1";
                return r;
            }
        } else if (a == "--size") {
            const char* v = value(a);
            if (!v) return r;
            std::string_view s = v;
            const auto x = s.find('x');
            int w = 0, h = 0;
            if (x == std::string_view::npos || !parseInt(s.substr(0, x), w) ||
                !parseInt(s.substr(x + 1), h) || w < 16 || h < 16 || w > 16384 || h > 16384) {
                r.error = "--size needs WIDTHxHEIGHT, each from 16 to 16384";
                return r;
            }
            c.width = w;
            c.height = h;
        } else {
            r.error = "unknown option " + std::string(a);
            return r;
        }
    }
    return r;
}

} // namespace vallora
