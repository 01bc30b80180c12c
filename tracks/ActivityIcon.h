#pragma once
// An activity's icon as a UI sprite, made once per icon texture and shared. Main thread only.
#include <memory>

class VL_ActivityType;
namespace plat {
struct Sprite;
}

// Null when the activity has no readable icon.
std::shared_ptr<plat::Sprite> activitySprite(const VL_ActivityType* activity);
