#pragma once
// The track preview in the map scene: the preview service with its centre icon and the shadow disc
// (distance, duration, logo) laid under the clipped area, and the "TrackPreview" view with its four
// panels (standard, save, statistics, share), the background veil and the composition the share
// camera renders.

class Vallora_AppViewManager;
namespace plat {
class SceneObject;
}

namespace vallora {

inline constexpr const char* kTrackPreviewView = "TrackPreview";

// Places the service under `root` and adds the view (created hidden at the start) to `views`.
void buildTrackPreview(plat::SceneObject& root, Vallora_AppViewManager& views);
void registerTrackPreviewTemplates();

} // namespace vallora
