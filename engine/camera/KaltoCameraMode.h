#pragma once
// The globe camera's modes. The first-person view is DampedFollow with the camera's fpv flag.
enum class KaltoCameraMode : int { Free = 0, Follow = 1, FollowHeading = 2, DampedFollow = 3 };
