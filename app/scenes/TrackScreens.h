#pragma once
// The map scene's track screens: the recording saver, the track editor with its "TrackForm" view
// (name, description, public flag, save and leave) and the activity picker overlay (one button per
// activity of the active list, and a close button).
class Vallora_AppViewManager;

namespace vallora {

inline constexpr const char* kActivityPickerCanvas = "ActivityPickerCanvas";
inline constexpr const char* kActivityButtonTemplate = "ActivityPickerButton";

// Places the services, builds the (hidden) picker and adds the form's view to `views`. Registers
// the templates it needs on first use.
void buildTrackScreens(Vallora_AppViewManager& views);

} // namespace vallora
