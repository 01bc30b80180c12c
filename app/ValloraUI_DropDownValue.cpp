/*
 * Builds a drop-down's rows from a list of strings and keeps a labelled input field in step with
 * its text and focus. In the drop-down, setOptions replaces the rows and selects the first, and
 * each row's click leads back to selected, which updates the colours, the label and the stored
 * index together. Rows and options are matched by position, so the panel should hold nothing but
 * the rows. The input field keeps no state and works out its look again on each update.
 */
#include "app/ValloraUI_DropDownValue.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/i18n/LocalizationManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace {

void setActive(plat::SceneObject* o, bool on) {
    if (o && o->activeSelf() != on) o->setActive(on);
}

plat::ui::Text* textOf(plat::SceneObject* row) {
    return row ? row->getComponentInChildren<plat::ui::Text>(true) : nullptr;
}

} // namespace

void ValloraUI_DropDownValue::start() {
    if (plat::ui::Text* l = selectedItemLabel.get()) l->setColor(notSelectedItemColor);
    // Runs at the component's start and replaces options set before then with initOptions.
    setOptions(initOptions);
}

void ValloraUI_DropDownValue::setOptions(const std::vector<std::string>& list) {
    options = list;
    plat::SceneObject* panel = valuesPanel.get();
    if (!panel) return;
    // Taken out at once, destroyed at the end of the frame: a row's own click may be running.
    std::vector<plat::SceneObject*> old;
    // The children are copied first, because detaching a row changes the child list that this loop
    // walks.
    for (std::size_t i = 0; i < panel->childCount(); ++i)
        old.push_back(panel->child(i));
    for (plat::SceneObject* row : old) {
        row->setActive(false);
        // Detaching lets the new rows count from child 0. Rows merely marked for destruction would
        // still be in the panel when selected(0) compares child positions with the index.
        row->setParent(nullptr, false);
        world().destroy(row);
    }
    plat::Handle<ValloraUI_DropDownValue> self(this);
    for (const std::string& option : options) {
        plat::SceneObject* row = world().instantiate(valueTemplate, panel);
        if (!row) continue;
        if (plat::ui::Text* t = textOf(row)) t->setText(option);
        setActive(row, true);
        // The first equal text gives the index: with options A, B, A, a click on the third row
        // selects 0 and colours the first row.
        const auto first = std::find(options.begin(), options.end(), option) - options.begin();
        if (auto* b = row->getComponentInChildren<plat::ui::Button>(true))
            b->onClick().addListener([self, index = static_cast<std::int32_t>(first)] {
                if (ValloraUI_DropDownValue* d = self.get()) d->selected(index);
            });
    }
    // Every new list resets the choice to 0. When the list is empty, the label keeps its earlier
    // text.
    selected(0);
}

void ValloraUI_DropDownValue::open() {
    setActive(valuesPanel.get(), true);
}

void ValloraUI_DropDownValue::close() {
    setActive(valuesPanel.get(), false);
}

// An index outside the list is stored as well, but changes no label: -1 leaves every row in the
// unselected colour.
void ValloraUI_DropDownValue::selected(std::int32_t index) {
    if (plat::SceneObject* panel = valuesPanel.get())
        for (std::size_t i = 0; i < panel->childCount(); ++i)
            if (plat::ui::Text* t = textOf(panel->child(i)))
                t->setColor(static_cast<std::int32_t>(i) == index ? selectedItemColor : notSelectedItemColor);
    if (plat::ui::Text* l = selectedItemLabel.get();
        l && index >= 0 && static_cast<std::size_t>(index) < options.size())
        l->setText(options[static_cast<std::size_t>(index)]);
    selectedValue = index;
}

void ValloraUI_LabeledInputField::update() {
    plat::ui::Text* l = label.get();
    plat::ui::Text* p = placeholder.get();
    const plat::ui::InputField* input = textInput.get();
    if (useTranslation) {
        // Looked up on every update, so a change of language shows without any notification.
        const std::string text = plat::LocalizationManager::instance().getTranslation(placeholderText);
        if (p) p->setText(text);
        if (l) l->setText(text);
    } else if (p && l) {
        // Without translation the label's own text is the source, and the placeholder copies it.
        p->setText(l->text());
    }
    const bool editing = input && input->isFocused();
    const plat::Color c = editing ? enabledColor : disabledColor;
    if (l) l->setColor(c);
    if (plat::ui::Image* u = underline.get()) u->setColor(c);
    // Focus or existing text shows the label and hides the placeholder; an empty, unfocused field
    // does the reverse. The colour above depends on focus alone, so a filled field left by the
    // user keeps its label in disabledColor.
    const bool filled = editing || (input && !input->text().empty());
    if (l) setActive(&l->sceneObject(), filled);
    if (p) setActive(&p->sceneObject(), !filled);
}
