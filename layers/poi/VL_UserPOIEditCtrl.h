#pragma once
// The panel that creates, edits and deletes one user point: a title, a colour, and tag chips with a
// field for a new tag. The point being edited is held by its uid and looked up in the service's live
// list when it is saved or deleted, so a sync in between never loses the edit. Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "engine/geo/VL_Location.h"
#include "platform/core/Handle.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
class SceneObject;
namespace ui {
class InputField;
}
} // namespace plat
class UserPOI;
class VL_ColorPickerCtrl;

class VL_UserPOIEditCtrl : public KaltoSingleton<VL_UserPOIEditCtrl> {
public:
    static constexpr std::string_view kTypeName = "VL_UserPOIEditCtrl";
    static constexpr const char* kAddTagName = "addtag";
    static constexpr const char* kDeleteQuestion = "Are you sure you want to delete this POI?";

    // Set by the scene.
    plat::ui::InputField* title = nullptr;
    plat::Handle<VL_ColorPickerCtrl> colorPicker;
    plat::Handle<plat::SceneObject> tagsContainer;
    plat::Handle<plat::SceneObject> canvas;
    std::string chipTemplate; // object template of a VL_TagCtrl chip
    plat::ui::InputField* tagInput = nullptr;

    VL_Location location;
    std::optional<std::string> editedPOI; // uid of the point being edited
    bool editMode = false;

    void startAddingPoi(const VL_Location& where);
    void editPOI(const UserPOI& poi);
    void savePOI();
    void deletePOI();
    void addTag();
    void newPoi();
    void init();
    void instantiateTags();
    void clearTags();
    void activatePOITags();
    std::vector<std::string> getActiveTagList() const;
    void activateDisplayForTags();

protected:
    void start() override;

private:
    std::shared_ptr<UserPOI> edited() const;
    void hidePanel();
};
