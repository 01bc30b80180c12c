#pragma once
// The phone's system settings that a desktop does not have: runtime permissions, the status bar,
// the screen's sleep timeout and the battery settings page. On Linux every permission counts as
// granted (tests may change that), and the rest only log what the phone would do. The running
// platform reads as Linux. Main thread only.
#include <string>
#include <string_view>

namespace plat::device {

// The platform kinds as the engine reports them.
enum class PlatformKind { Linux, Android, IPhone, WebGL, Editor };

PlatformKind runningPlatform();
std::string_view platformName(PlatformKind kind);

// Whether the user granted the permission (true unless a test denied it).
bool hasUserAuthorizedPermission(std::string_view permission);
// Asks for it without waiting for the answer; on Linux only logs.
void requestUserPermission(std::string_view permission);
// Tests: the answer hasUserAuthorizedPermission gives for that permission.
void setPermissionGranted(std::string_view permission, bool granted);
void resetPermissionsForTests();

// Full-screen off (the status bar shown) or on.
void setStatusBarVisible(bool visible);
// The screen never sleeps while the app runs, or sleeps as the system decides.
void setKeepScreenAwake(bool awake);
bool keepScreenAwake();
// The phone's power-mode settings page.
void openBatterySettings();

} // namespace plat::device
