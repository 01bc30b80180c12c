#pragma once
// Components that size or place rect transforms during the layout pass (Canvas::forceUpdateCanvases).
// The pass walks each canvas top down: on every active element it first lets the controllers size
// the element itself, then lets them place its children, then goes on to the children.
namespace plat {

class LayoutController {
public:
    virtual ~LayoutController() = default;
    virtual void setLayoutSelf() {}
    virtual void setLayoutChildren() {}
};

} // namespace plat
