#include "tracks/Vallora_UserTrackEditor.h"

#include "app/Vallora_AppViewManager.h"
#include "tracks/SorvinUserTrackEditCtrl.h"

void Vallora_UserTrackEditor::startTrackEdit(std::shared_ptr<VL_UserTrack> track, bool newTrack) {
    // The screen first: its controller lives in the view, which this creates on first use.
    if (Vallora_AppViewManager* views = Vallora_AppViewManager::Instance())
        views->switch2View(SorvinUserTrackEditCtrl::kViewName);
    if (SorvinUserTrackEditCtrl* form = SorvinUserTrackEditCtrl::Instance())
        form->initForm(std::move(track), newTrack);
}
