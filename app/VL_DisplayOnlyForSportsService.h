#pragma once
// The user's current activity, and the UI elements shown only for some activities. The service
// restores the activity from the stored "ActivityTypeID" (default 1) at start and, every frame,
// shows each registered element exactly when its `allowed` list holds the activity's kind. While
// the activity is none (before start, or a stored id no activity has) nothing changes. The same
// activity means the same object: two objects with one server id are different activities. Main
// thread only.
#include "engine/core/KaltoSingleton.h"
#include "platform/core/Handle.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class VL_ActivityType;
enum class activities : std::int32_t;
namespace plat::ui {
class Image;
}

class VL_DisplayOnlyForSports;

class VL_DisplayOnlyForSportsService : public KaltoSingleton<VL_DisplayOnlyForSportsService> {
public:
    static constexpr std::string_view kTypeName = "VL_DisplayOnlyForSportsService";
    static constexpr const char* kActivityTypeIDKey = "ActivityTypeID";
    static constexpr int kDefaultActivityTypeID = 1;

    // Created on the first registration.
    std::unique_ptr<std::vector<plat::Handle<VL_DisplayOnlyForSports>>> registeredElements;
    std::shared_ptr<VL_ActivityType> activityType;

    void Register(VL_DisplayOnlyForSports* element);
    void Unregister(VL_DisplayOnlyForSports* element);
    void restoreActivityChoice();
    void setActivity(std::shared_ptr<VL_ActivityType> activity);
    const std::shared_ptr<VL_ActivityType>& getActivity() const { return activityType; }
    bool isCurrentActivity(const VL_ActivityType* activity) const;

protected:
    void start() override;
    void update() override;
};

// On a UI element: the activities in which its object is shown.
class VL_DisplayOnlyForSports : public plat::Component {
public:
    std::vector<activities> allowed;

    void UpdateDisplay();

protected:
    void awake() override;
    void onDestroy() override;

private:
    plat::Handle<VL_DisplayOnlyForSportsService> registeredWith_;
};

// The sport button: shows the current activity's icon; a press opens the recorder's sport picker,
// whose choice becomes the current activity.
class VL_SwitchSportBtnCtrl : public KaltoSingleton<VL_SwitchSportBtnCtrl> {
public:
    static constexpr std::string_view kTypeName = "VL_SwitchSportBtnCtrl";

    plat::Handle<plat::ui::Image> sportIcon;

    void switchSports();

protected:
    void update() override;
};
