#include "platform/device/DeviceInfo.h"

#include <fstream>
#include <string_view>
#include <sys/utsname.h>

namespace plat {

namespace {

// The first line of a small system file, trimmed; "" when unreadable.
std::string firstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) return {};
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
        line.pop_back();
    return line.size() > 200 ? line.substr(0, 200) : line;
}

std::string distribution() {
    std::ifstream in("/etc/os-release");
    std::string line;
    constexpr std::string_view key = "PRETTY_NAME=";
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) {
            std::string v = line.substr(key.size());
            if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
            return v.size() > 200 ? v.substr(0, 200) : v;
        }
    return {};
}

} // namespace

std::string DeviceInfo::deviceModel() {
    std::string product = firstLine("/sys/class/dmi/id/product_name");
    if (!product.empty()) return product;
    utsname u{};
    if (::uname(&u) == 0) return u.machine;
    return "unknown";
}

std::string DeviceInfo::operatingSystem() {
    utsname u{};
    std::string os = ::uname(&u) == 0 ? std::string(u.sysname) + " " + u.release : "Linux";
    if (std::string d = distribution(); !d.empty()) os += " (" + d + ")";
    return os;
}

} // namespace plat
