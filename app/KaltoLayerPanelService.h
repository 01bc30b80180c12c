#pragma once
// The map-layer side panel: opened and closed through the animation triggers "LayerPanelOpen" and
// "LayerPanelClosed" of its animator. Never created on demand: the scene carries it. Main thread only.
#include "engine/core/KaltoSingletonNoAutoInstantiate.h"
#include "platform/core/Handle.h"

#include <functional>
#include <string_view>

namespace plat {
class Animator;
}

class KaltoLayerPanelService : public KaltoSingletonNoAutoInstantiate<KaltoLayerPanelService> {
public:
    static constexpr std::string_view kTypeName = "KaltoLayerPanelService";
    static constexpr const char* kOpenTrigger = "LayerPanelOpen";
    static constexpr const char* kClosedTrigger = "LayerPanelClosed";

    plat::Handle<plat::Animator> panelAnimator;
    bool open = false;

    void togglePanel();
    // Closes an open panel (the user touched the globe); a closed one is left alone.
    void closeLayerPanel();

private:
    void fire(const char* trigger);
};

// The panel's button: toggles the panel, then closes the side menu.
class KaltoToggleLayerPanel : public plat::Component {
public:
    // Closes the side menu (the side menu sets it when it exists). Unset: nothing to close.
    std::function<void()> closeSideMenu;

    void toggle();
};
