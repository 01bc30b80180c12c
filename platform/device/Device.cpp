#include "platform/device/Device.h"

#include "platform/core/Log.h"

#include <map>
#include <string>

namespace plat::device {
namespace {

std::map<std::string, bool, std::less<>>& deniedOrGranted() {
    static std::map<std::string, bool, std::less<>> m;
    return m;
}
bool screenAwake = false;

} // namespace

PlatformKind runningPlatform() {
    return PlatformKind::Linux;
}

std::string_view platformName(PlatformKind kind) {
    switch (kind) {
    case PlatformKind::Linux:
        return "Linux";
    case PlatformKind::Android:
        return "Android";
    case PlatformKind::IPhone:
        return "IPhone";
    case PlatformKind::WebGL:
        return "WebGL";
    case PlatformKind::Editor:
        return "Editor";
    }
    return "Linux";
}

bool hasUserAuthorizedPermission(std::string_view permission) {
    const auto& m = deniedOrGranted();
    const auto it = m.find(permission);
    return it == m.end() || it->second;
}

void requestUserPermission(std::string_view permission) {
    logInfoF("Permission {} asked for (granted on this platform)", permission);
}

void setPermissionGranted(std::string_view permission, bool granted) {
    deniedOrGranted()[std::string(permission)] = granted;
}

void resetPermissionsForTests() {
    deniedOrGranted().clear();
}

void setStatusBarVisible(bool visible) {
    logInfoF("Status bar {} (no status bar on this platform)", visible ? "shown" : "hidden");
}

void setKeepScreenAwake(bool awake) {
    screenAwake = awake;
    logInfoF("Screen sleep {} (left to the desktop on this platform)", awake ? "off" : "on");
}

bool keepScreenAwake() {
    return screenAwake;
}

void openBatterySettings() {
    logInfo("Battery settings asked for (none on this platform)");
}

} // namespace plat::device
