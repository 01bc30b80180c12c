#pragma once
// The activity picker: an overlay with one button per activity of the active list, shown before a
// recording, a route follow, a live broadcast or a change of the app's sport. pickActivity
// remembers the action (a later call replaces it) and shows the overlay; a tap runs the remembered
// action with the button's activity and hides it; hideView hides it without running anything. The
// buttons are made anew from the template at the start and at every pickActivity, so that they
// follow the active list. Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "platform/core/Handle.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class VL_ActivityType;
namespace plat {
class SceneObject;
}

class Vallora_TrackRecordStartCtrl : public KaltoSingleton<Vallora_TrackRecordStartCtrl> {
public:
    static constexpr std::string_view kTypeName = "Vallora_TrackRecordStartCtrl";
    static constexpr const char* kPressedLog = "activity btn pressed";
    using PickAction = std::function<void(std::shared_ptr<VL_ActivityType>)>;

    // Set by the scene: the parent of the buttons, the template of one button (a button with a text
    // and an image) and the overlay. Absent ones make the picker show or build nothing.
    plat::Handle<plat::SceneObject> ListPanel;
    std::string buttonTemplate;
    plat::Handle<plat::SceneObject> canvas;
    PickAction ActivitySelectedCallback;

    void pickActivity(PickAction action);
    void hideView();
    // A tap on the button of `activity`.
    void pickSport(std::shared_ptr<VL_ActivityType> activity);

    // Destroys the buttons and makes one per activity of the active list, in its order: its first
    // text the activity's name, its first image the activity's icon.
    void rebuildList();

    // The activities of the buttons, in order.
    const std::vector<std::shared_ptr<VL_ActivityType>>& sports() const { return sports_; }
    int pickCount() const { return pickCount_; }
    bool hasAction() const { return static_cast<bool>(ActivitySelectedCallback); }

protected:
    void start() override { rebuildList(); }

private:
    std::vector<std::shared_ptr<VL_ActivityType>> sports_;
    int pickCount_ = 0;
};
