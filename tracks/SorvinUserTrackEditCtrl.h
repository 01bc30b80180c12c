#pragma once
// The controller of the "TrackForm" screen: the user names and describes a new or stored track or
// route and makes it public or private; saving stores it on the device, opens it in the preview and
// starts the sync. The track itself changes only once the store has written it: a failed save
// leaves the track and the form as they were (with a box), so leaving afterwards keeps the track as
// it was before the form opened. Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "platform/core/Handle.h"

#include <cstdint>
#include <memory>
#include <string_view>

class ValloraLoadingMessage;
class VL_UserTrack;
enum class PersistanceActionStatus : std::int32_t;
namespace plat::ui {
class InputField;
class Toggle;
} // namespace plat::ui

class SorvinUserTrackEditCtrl : public KaltoSingleton<SorvinUserTrackEditCtrl> {
public:
    static constexpr std::string_view kTypeName = "SorvinUserTrackEditCtrl";
    static constexpr const char* kViewName = "TrackForm";
    static constexpr const char* kQuitTerm = "TrackForm/quitWithoutSavingMsg";
    // Term of the box shown when the device store could not write the track.
    static constexpr const char* kSaveFailedTerm = "TrackForm/saveFailed";

    std::shared_ptr<VL_UserTrack> track;
    bool newTrack = false; // not yet in the device store: save creates it, else updates it
    plat::Handle<plat::ui::InputField> title;
    plat::Handle<plat::ui::InputField> description;
    plat::Handle<plat::ui::Toggle> isPublic;
    plat::Handle<ValloraLoadingMessage> loadingMsg;

    // Hands the track and the flag over and fills the form from the track.
    void initForm(std::shared_ptr<VL_UserTrack> editedTrack, bool isNewTrack);
    // Bound to the form's buttons.
    void save();
    void cancel();

    // A save is waiting for the store.
    bool isSaving() const { return saving_; }

private:
    void saved(const std::shared_ptr<VL_UserTrack>& original, const std::shared_ptr<VL_UserTrack>& edited,
               PersistanceActionStatus status);
    void hideLoadingMessage();
    void closeForm();

    bool saving_ = false;
};
