#pragma once
// What the support mail says about the device: its model (the machine's product name where the
// firmware tells it, else the processor architecture) and its operating system (kernel name and
// release, with the distribution's name). Any thread.
#include <string>

namespace plat {

class DeviceInfo {
public:
    static std::string deviceModel();
    static std::string operatingSystem();
};

} // namespace plat
