#pragma once
// The track recorder's start screen, in its least form so far: its activity picker. pickActivity
// remembers the action, refreshes the list of sports from the activity service and shows the
// canvas; the sport the user picks (pickSport) goes to the action. Main thread only.
#include "engine/core/KaltoSingleton.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class VL_ActivityType;
namespace plat {
class SceneObject;
}

class Vallora_TrackRecordStartCtrl : public KaltoSingleton<Vallora_TrackRecordStartCtrl> {
public:
    static constexpr std::string_view kTypeName = "Vallora_TrackRecordStartCtrl";
    using PickAction = std::function<void(std::shared_ptr<VL_ActivityType>)>;

    // The picker's canvas, set by the scene (may be null).
    plat::SceneObject* canvas = nullptr;

    void pickActivity(PickAction action);
    // The user's choice: hands it to the remembered action and hides the canvas.
    void pickSport(std::shared_ptr<VL_ActivityType> activity);

    const std::vector<std::shared_ptr<VL_ActivityType>>& sports() const { return sports_; }
    int pickCount() const { return pickCount_; }
    bool hasAction() const { return static_cast<bool>(action_); }

private:
    PickAction action_;
    std::vector<std::shared_ptr<VL_ActivityType>> sports_;
    int pickCount_ = 0;
};
