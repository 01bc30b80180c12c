/*
 * Fills the editor panel for a new or an existing user point and writes the result back through
 * VL_UserPOIService. startAddingPoi and editPOI open it, and savePOI or a confirmed deletePOI
 * closes it. The point is remembered by its uid in editedPOI and looked up again at each use; an
 * empty editedPOI means a new point. The chips in the container hold the tag choice until it is
 * saved.
 */
#include "layers/poi/VL_UserPOIEditCtrl.h"

#include "engine/ui/KaltoMessageBoxManager.h"
#include "layers/poi/VL_ColorPickerCtrl.h"
#include "layers/poi/VL_TagCtrl.h"
#include "layers/poi/VL_UserPOIService.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/InputField.h"

#include <algorithm>

void VL_UserPOIEditCtrl::start() {
    hidePanel();
}

void VL_UserPOIEditCtrl::hidePanel() {
    if (plat::SceneObject* c = canvas.get()) c->setActive(false);
}

// Looked up on every call and never cached, so a record replaced or removed while the panel is
// open is noticed. Null means no point is being edited, the service is absent, or the point is
// gone.
std::shared_ptr<UserPOI> VL_UserPOIEditCtrl::edited() const {
    if (!editedPOI) return nullptr;
    VL_UserPOIService* service = VL_UserPOIService::Instance();
    return service ? service->findPOI(*editedPOI) : nullptr;
}

void VL_UserPOIEditCtrl::startAddingPoi(const VL_Location& where) {
    // Must come before init: it empties editedPOI, and init ticks the chips according to that.
    newPoi();
    init();
    location = where;
    editMode = false;
}

void VL_UserPOIEditCtrl::editPOI(const UserPOI& poi) {
    // At this point editedPOI still names the previous point, so the ticks init sets are
    // provisional; activatePOITags runs again below once the new uid is stored.
    init();
    if (title) title->setText(poi.title);
    if (VL_ColorPickerCtrl* picker = colorPicker.get())
        picker->setColor(poi.color.r, poi.color.g, poi.color.b, poi.color.a);
    // The point must have a location, as it is dereferenced unchecked. The copy lets savePOI add
    // the point again if it is deleted while being edited.
    location = *poi.location;
    editMode = true;
    editedPOI = poi.uid;
    activatePOITags();
}

void VL_UserPOIEditCtrl::newPoi() {
    if (title) title->setText("");
    editedPOI.reset();
}

void VL_UserPOIEditCtrl::init() {
    if (plat::SceneObject* c = canvas.get()) c->setActive(true);
    instantiateTags();
    activatePOITags();
}

void VL_UserPOIEditCtrl::clearTags() {
    plat::SceneObject* container = tagsContainer.get();
    if (!container) return;
    // Collected first: outside a frame a destroy takes effect at once.
    std::vector<plat::SceneObject*> old;
    // The child named kAddTagName is not a tag and survives each rebuild.
    for (std::size_t i = 0; i < container->childCount(); ++i)
        if (plat::SceneObject* child = container->child(i); child && child->name() != kAddTagName)
            old.push_back(child);
    for (plat::SceneObject* child : old)
        plat::destroy(child);
}

void VL_UserPOIEditCtrl::instantiateTags() {
    clearTags();
    plat::SceneObject* container = tagsContainer.get();
    VL_UserPOIService* service = VL_UserPOIService::Instance();
    if (!container || !service) return;
    for (const std::string& tag : service->tags)
        if (plat::SceneObject* chip = world().instantiate(chipTemplate, container))
            if (auto* ctrl = chip->getComponent<VL_TagCtrl>()) ctrl->setName(tag);
}

void VL_UserPOIEditCtrl::activatePOITags() {
    plat::SceneObject* container = tagsContainer.get();
    if (!container) return;
    const std::shared_ptr<UserPOI> poi = edited();
    for (std::size_t i = 0; i < container->childCount(); ++i) {
        plat::SceneObject* child = container->child(i);
        VL_TagCtrl* chip = tagChipOf(child);
        if (!chip) continue;
        // An existing point ticks its own tags and a new one just kAllTag. If the edited point has
        // been deleted, no chip is ticked.
        if (editedPOI)
            chip->isEnabled =
                poi && std::find(poi->tags.begin(), poi->tags.end(), child->name()) != poi->tags.end();
        else
            chip->isEnabled = child->name() == VL_UserPOIService::kAllTag;
        chip->setColors();
    }
}

std::vector<std::string> VL_UserPOIEditCtrl::getActiveTagList() const {
    std::vector<std::string> out;
    plat::SceneObject* container = tagsContainer.get();
    if (!container) return out;
    for (std::size_t i = 0; i < container->childCount(); ++i)
        if (VL_TagCtrl* chip = tagChipOf(container->child(i)); chip && chip->isEnabled)
            out.push_back(chip->tagName);
    return out;
}

// Switches on the display of the ticked tags, so that a point just saved is not left out by the
// tag filter.
void VL_UserPOIEditCtrl::activateDisplayForTags() {
    VL_UserPOIService* service = VL_UserPOIService::Instance();
    if (!service) return;
    for (const std::string& tag : getActiveTagList())
        service->activateTag(tag);
}

void VL_UserPOIEditCtrl::addTag() {
    plat::SceneObject* container = tagsContainer.get();
    if (!container || !tagInput) return;
    const std::string text = tagInput->text();
    if (plat::SceneObject* chip = world().instantiate(chipTemplate, container)) {
        // The new tag lives only in this chip, already ticked, until savePOI collects it.
        // Reopening the panel rebuilds the chips from the service's tags, so an unsaved one is
        // lost.
        chip->setName(text);
        if (auto* ctrl = chip->getComponent<VL_TagCtrl>()) {
            ctrl->setName(text);
            ctrl->isEnabled = true;
            ctrl->setColors();
        }
    }
    tagInput->setText("");
}

void VL_UserPOIEditCtrl::savePOI() {
    VL_UserPOIService* service = VL_UserPOIService::Instance();
    const plat::Color colour = colorPicker ? colorPicker->selectedColor : plat::Color{1, 0, 0, 1};
    const std::string text = title ? title->text() : std::string();
    if (service) {
        if (editedPOI) {
            // The live record of that uid: the one the editor opened on may have been replaced.
            if (std::shared_ptr<UserPOI> poi = edited()) {
                // Changes the service's own record in place, so savePoiData has to follow for the
                // changes to be stored.
                poi->title = text;
                poi->color = colour;
                poi->tags = getActiveTagList();
                service->savePoiData(true);
            } else {
                service->addPOI(location, text, colour, getActiveTagList()); // deleted meanwhile
            }
        } else {
            service->addPOI(location, text, colour, getActiveTagList());
        }
    }
    hidePanel();
    // Works after the panel is closed because hidePanel only deactivates the canvas; the chips and
    // their ticks remain.
    activateDisplayForTags();
}

void VL_UserPOIEditCtrl::deletePOI() {
    KaltoMessageBoxManager* boxes = KaltoMessageBoxManager::Instance();
    if (!boxes) return;
    // The answer comes after this method has returned, and the editor may be gone by then.
    plat::Handle<VL_UserPOIEditCtrl> self(this);
    boxes->newMultipleButtonMessageBox(kDeleteQuestion, {"Delete", "Cancel"},
                                       {[self] {
                                            VL_UserPOIEditCtrl* ctrl = self.get();
                                            if (!ctrl) return;
                                            // When a new point is being added there is nothing to
                                            // remove, so Delete just closes the panel. The shared
                                            // pointer keeps the record alive while removePOI works
                                            // on a reference to it. Cancel leaves the editor open.
                                            if (ctrl->editMode)
                                                if (std::shared_ptr<UserPOI> poi = ctrl->edited())
                                                    if (VL_UserPOIService* s = VL_UserPOIService::Instance())
                                                        s->removePOI(*poi);
                                            ctrl->hidePanel();
                                        },
                                        [] {}});
}
