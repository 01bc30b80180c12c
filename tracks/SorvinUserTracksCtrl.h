#pragma once
// The controls of the track library's screen: the switch between the app's own list and the list of
// the connected watch's tracks, closing the screen and the GPX import through the file picker.
// Main thread only.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace plat {
class SceneObject;
}

class SorvinUserTracksCtrl : public plat::Component {
public:
    // Set by the scene: the two list panels.
    plat::Handle<plat::SceneObject> valloraTrackList;
    plat::Handle<plat::SceneObject> watchTrackList;

    void hideWatchTrackList();
    void displayWatchTrackList();
    // Closes every screen.
    void unloadScene();
    // Opens the file picker; the picked file reaches the file import.
    void ImportGPX();

protected:
    void start() override { hideWatchTrackList(); }
};
