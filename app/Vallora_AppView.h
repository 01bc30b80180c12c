#pragma once
// A stand-alone view: shows or hides its content and then runs the actions bound to it. Not tied to
// the view manager; viewName and fullScreenView are scene data that no code reads.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <functional>
#include <string>
#include <vector>

namespace plat {
class SceneObject;
}

class Vallora_AppView : public plat::Component {
public:
    plat::Handle<plat::SceneObject> viewContent;
    std::string viewName;
    bool fullScreenView = true;
    std::vector<std::function<void()>> viewShowActions;
    std::vector<std::function<void()>> viewHideActions;

    void showView();
    void hideView();
};
