#pragma once
// Small components that show or hide their UI element by platform, by time, by a stored preference
// or by a remote setting, run scene actions when it is shown or hidden, or open a web address.
// Delayed actions hold weak handles: one whose object is gone does nothing. Main thread only.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/device/Device.h"

#include <string>

// Hides its object at creation (this build never runs on the phone the name refers to, and the
// element is hidden there too).
class VL_HideOnAndroid : public plat::Component {
protected:
    void awake() override;
};

class VL_DisableOnPlatform : public plat::Component {
public:
    plat::device::PlatformKind platformToDisable = plat::device::PlatformKind::Android;

protected:
    void awake() override;
};

class VL_HideAfterSeconds : public plat::Component {
public:
    float hideAfter = 15;

protected:
    void start() override;
};

class VL_HideIfPrefNotSet : public plat::Component {
public:
    std::string prefKey;

protected:
    void awake() override;
};

// objectToHide is shown exactly when the stored int (default hideIfPrefNotSet) is not 1.
class VL_HideOnPrefBool : public plat::Component {
public:
    std::string prefKey;
    int hideIfPrefNotSet = 0;
    plat::Handle<plat::SceneObject> objectToHide;
    bool hideOnWEBGL = false; // not used

protected:
    void update() override;
};

// Shown exactly when the remote bool is true: at start, and again `delay` seconds later (through
// the next-frame service, so also while this object is inactive).
class VL_RemoteSettingsHide : public plat::Component {
public:
    std::string SettingName;
    float delay = 1;
    bool useDelay = false; // not used

protected:
    void start() override;
};

// Hidden once more than 15 s of real time have passed since the start.
class VL_NewfeatureBtnCtrl : public plat::Component {
public:
    static constexpr double kShownSeconds = 15;
    void hideNewFeaturePanel();

protected:
    void fixedUpdate() override;
};

class VL_GoEnableEvent : public plat::Component {
public:
    plat::Event<> viewShowActions, viewHideActions;

protected:
    void onEnable() override { viewShowActions.invoke(); }
    void onDisable() override { viewHideActions.invoke(); }
};

class VL_OpenUrl : public plat::Component {
public:
    std::string url;
    void open();
};
