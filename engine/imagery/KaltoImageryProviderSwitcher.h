#pragma once
// The imagery layers the user can choose, which one is drawn, and the switch of the whole globe to
// another one: the provider every tile draws from, the snow-cover rendering and the vector overlays
// the new layer asks for, and a new image for every tile in use. The choice is remembered across
// runs in the stored preference "lastUsedProvider".
//
// At creation the list is filtered: a layer that needs an account role ("requiredExtra") stays only
// when the stored role text "extra" contains it (a choice of what to list, not an access check), and
// the layers whose providerID the remote setting "VL_MaplayersToDisable" (a JSON array) names go. A
// layer's id is its index in the filtered list. Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "platform/core/Handle.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class ImageryProvider;
class MultiDataProvider;

class KaltoImageryProviderSwitcher : public KaltoSingleton<KaltoImageryProviderSwitcher> {
public:
    static constexpr std::string_view kTypeName = "KaltoImageryProviderSwitcher";
    static constexpr const char* kLastUsedProviderKey = "lastUsedProvider";
    static constexpr const char* kSnowcoverAltitudeKey = "SnowcoverAltitude";
    static constexpr const char* kAutoSnowCoverKey = "AutoSnowCover";
    static constexpr const char* kAccountRoleKey = "extra";
    static constexpr const char* kLayersToDisableSetting = "VL_MaplayersToDisable";
    static constexpr const char* kSnowCoverView = "SnowCoverUI";

    // Set by the scene.
    plat::Handle<MultiDataProvider> multiProvider;
    std::vector<plat::Handle<ImageryProvider>> imageryProviders; // filtered at creation
    plat::Handle<ImageryProvider> currentProvider;
    std::string VL_MaplayersToDisable = "[]"; // as read at creation
    bool startSwitchDone = false;

    // Opens a view by name; the view manager installs itself here. Until then the request is logged.
    std::function<void(std::string_view)> openView;

    // The first switcher created while none is registered.
    static KaltoImageryProviderSwitcher* registered() { return instance.get(); }

    // Stores providerId as "lastUsedProvider", then switches now or one frame later. force applies
    // the layer again even when it is already the one drawn. An id outside the list stores nothing
    // and switches nothing (logged).
    void switchProvider(int providerId, bool applyChangeThisFrame = false, bool force = false);
    // Index of currentProvider, -1 when absent.
    int getCurrentProviderID() const;
    // The layer at that index, or null outside the list.
    ImageryProvider* getProviderByID(int ID) const;
    // Its index, -1 when absent.
    int getProviderID(const ImageryProvider* provider) const;

    // The filter applied at creation (public for tests).
    static std::vector<plat::Handle<ImageryProvider>>
    filterLayers(std::vector<plat::Handle<ImageryProvider>> layers, std::string_view accountRole,
                 std::string_view layersToDisable);

protected:
    void awake() override;
    void start() override;

private:
    void switchNow(int providerId, bool force);
    plat::Routine switchNextFrame(int providerId, bool force);
};
