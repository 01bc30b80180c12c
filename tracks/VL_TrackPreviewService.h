#pragma once
// The track preview: for now only whether a preview is shown, which the map legend reads to keep the
// slope legend out of the preview's way. Main thread only.
#include "engine/core/KaltoSingleton.h"

#include <string_view>

class VL_TrackPreviewService : public KaltoSingleton<VL_TrackPreviewService> {
public:
    static constexpr std::string_view kTypeName = "VL_TrackPreviewService";

    bool previewEnabled = false; // true while a track preview is shown
};
