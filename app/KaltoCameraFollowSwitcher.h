#pragma once
// The follow-mode button of the globe view: each press moves the globe camera from free to follow,
// to follow-with-heading, back to free; the icon shows the current mode. Following needs the
// device-position marker: without one the camera keeps its mode. Main thread only.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <memory>

namespace plat {
struct Sprite;
namespace ui {
class Image;
}
} // namespace plat
class KaltoEarthCamera;

class KaltoCameraFollowSwitcher : public plat::Component {
public:
    plat::Handle<KaltoEarthCamera> earthCamera;
    plat::Handle<plat::ui::Image> image;
    std::shared_ptr<plat::Sprite> followIcon, followHeadingIcon, FreeIcon;

    void switchCameraModes();
    void switch2FollowMode();
    void switch2FollowHeadingMode();
    void switch2FreeMode();

protected:
    void start() override;
    void update() override;
};
