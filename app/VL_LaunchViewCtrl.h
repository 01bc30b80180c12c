#pragma once
// The program's first decision: the first-use tutorial or the globe, from the stored "FirstUse"
// (1, or never written: the tutorial is still due). Also the location-permission step that leads to
// the globe and the scene-load analytics event. Main thread only.
#include "platform/core/Component.h"

#include <string_view>

// The scenes the code names.
inline constexpr const char* kLaunchSceneName = "Launch";
inline constexpr const char* kFirstUseTutorialSceneName = "FirstUseTutorialV3";
inline constexpr const char* kMapSceneName = "Map";
inline constexpr const char* kLoginSceneName = "Login";

// The stored preference: 1 while the first-use tutorial is due; only ever set to 0.
inline constexpr std::string_view kFirstUsePref = "FirstUse";

class VL_LaunchViewCtrl : public plat::Component {
public:
    // The scene the launch opens for a stored value (absent reads as 1).
    static const char* sceneForFirstUse(int firstUse);

protected:
    // Replaces the launch scene with the chosen one, at once.
    void awake() override;
};

// Asks for the fine-location permission when it is not granted (without waiting), then opens the
// globe: a denied permission still leads there.
class VL_RequestAndroidPermission : public plat::Component {
public:
    static constexpr std::string_view kFineLocation = "android.permission.ACCESS_FINE_LOCATION";

protected:
    void start() override;
};

// Logs "VL_SceneLoad" with the name of the active scene.
class VL_TrackSceneLoad : public plat::Component {
public:
    static constexpr const char* kEvent = "VL_SceneLoad";
    static constexpr const char* kSceneNameParameter = "scene-name";

protected:
    void start() override;
};
