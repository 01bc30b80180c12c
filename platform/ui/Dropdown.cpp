/*
 * Keeps a chosen index with its caption, and builds the open list as a separate canvas object that
 * exists only while the list is shown. Value changes pass through one private setter that updates
 * the caption before the listeners run. The list's buttons hold handles to the dropdown, since a
 * listener may destroy it while the list is open. Whether the list is open is read from the handle
 * to its canvas object, so closing must reset that handle.
 */
#include "platform/ui/Dropdown.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace plat::ui {

void Dropdown::setOptions(std::vector<std::string> options) {
    options_ = std::move(options);
    set(value_, true);
}

void Dropdown::addOptions(const std::vector<std::string>& options) {
    options_.insert(options_.end(), options.begin(), options.end());
    // The list only grows, so the index stays valid; the caption may still change, from "" to the
    // first option.
    refreshShownValue();
}

void Dropdown::clearOptions() {
    options_.clear();
    set(0, true);
}

// An index out of range falls back to 0 here, while the public setters clamp first. With value 5,
// shrinking to 3 options gives 0, but setValue(5) on those 3 options gives 2.
void Dropdown::set(int v, bool notify) {
    int n = static_cast<int>(options_.size());
    v = (n == 0 || v < 0 || v >= n) ? 0 : v;
    bool changed = v != value_;
    value_ = v;
    refreshShownValue();
    // Comes last because a listener may destroy the dropdown; no member is touched afterwards.
    if (changed && notify) onValueChanged_.invoke(v);
}

void Dropdown::setValue(int v) {
    int n = static_cast<int>(options_.size());
    set(n == 0 ? 0 : std::clamp(v, 0, n - 1), true);
}

void Dropdown::setValueWithoutNotify(int v) {
    int n = static_cast<int>(options_.size());
    set(n == 0 ? 0 : std::clamp(v, 0, n - 1), false);
}

void Dropdown::setCaptionText(Text* t) {
    caption_ = t;
    refreshShownValue();
}

void Dropdown::refreshShownValue() {
    if (Text* t = caption_.get())
        t->setText(value_ < static_cast<int>(options_.size()) ? options_[static_cast<std::size_t>(value_)]
                                                              : "");
}

void Dropdown::onPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left || !isInteractable()) return;
    if (isExpanded())
        hide();
    else
        show();
}

void Dropdown::show() {
    if (isExpanded() || !isActiveAndEnabled()) return;
    auto* rt = getComponent<RectTransform>();
    Canvas* root = rt ? rt->rootCanvas() : nullptr;
    auto corners = rt ? rt->screenCorners() : std::nullopt;
    if (!root || !corners) {
        logWarningF("Dropdown \"{}\" is not on a canvas that reaches the screen", sceneObject().name());
        return;
    }
    // For a world-space root one list unit is one pixel, as the list is a screen-space canvas in
    // either case.
    const float scale = root->isScreenSpace() ? root->scaleFactor() : 1.f;
    // A rotated world-space dropdown can have its corners in any order on the screen, so the list
    // is placed by their bounding box, in pixels.
    Vector2 mn = (*corners)[0], mx = (*corners)[0];
    for (const Vector2& c : *corners) {
        mn = glm::min(mn, c);
        mx = glm::max(mx, c);
    }

    World* previous = World::currentOrNull();
    // The list has to be created in this dropdown's world, which need not be the current one; the
    // previous world is put back right after.
    World::setCurrent(&world());
    SceneObject* listObj = SceneObject::create("Dropdown List");
    World::setCurrent(previous);
    listObj->setLayer(sceneObject().layer());
    auto* canvas = listObj->addComponent<Canvas>();
    canvas->setScaleFactor(scale);
    canvas->setSortingOrder(root->sortingOrder() + 1);
    list_ = listObj;
    Handle<Dropdown> self(this);

    // A transparent blocker over the whole screen closes the list.
    RectTransform* blocker = createUiObject("Blocker", listObj);
    // Created before the panel, so the rows lie in front of it and get the clicks first. Its alpha
    // of 0 does not matter to ray casts, which test the rectangle and not the colour.
    blocker->setAnchors({0, 0}, {1, 1});
    blocker->setSizeDelta({0, 0});
    blocker->sceneObject().addComponent<Image>()->setColor({0, 0, 0, 0});
    blocker->sceneObject().addComponent<Button>()->onClick().addListener([self] {
        if (self) self->hide();
    });

    const float rowH = itemHeight_;
    const float width = (mx.x - mn.x) / scale;
    const float height = rowH * static_cast<float>(options_.size());
    float top = mn.y / scale; // canvas units from the bottom of the screen
    // Opens upwards only if the list would cross the bottom edge and fits above. With scale 2, a
    // dropdown from 40 to 100 pixels and three rows of 28, the top of 20 - 84 is below 0, so the
    // top becomes 50 + 84 = 134. If neither side has room it stays below.
    if (top - height < 0.f && mx.y / scale + height <= canvas->screenSizeInUnits().y)
        top = mx.y / scale + height;
    RectTransform* panel = createUiObject("List", listObj);
    panel->setAnchors({0, 0}, {0, 0});
    // With this pivot the anchored position is the panel's top left corner, measured from the
    // bottom left of the canvas.
    panel->setPivot({0, 1});
    panel->setSizeDelta({width, height});
    panel->setAnchoredPosition({mn.x / scale, top});

    Text* caption = caption_.get();
    for (std::size_t i = 0; i < options_.size(); ++i) {
        RectTransform* row = createUiObject("Item " + std::to_string(i) + ": " + options_[i], panel);
        row->setAnchors({0, 1}, {1, 1});
        row->setPivot({0.5f, 1});
        row->setSizeDelta({0, rowH});
        // Rows hang from the panel's top edge: with a height of 28, row 2 starts at -56.
        row->setAnchoredPosition({0, -rowH * static_cast<float>(i)});
        row->sceneObject().addComponent<Image>()->setColor(itemColor_);
        const int index = static_cast<int>(i);
        row->sceneObject().addComponent<Button>()->onClick().addListener([self, index] {
            if (!self) return;
            self->setValue(index);
            // Checked again because the value listeners may have destroyed the dropdown.
            if (self) self->hide();
        });
        RectTransform* labelRt = createUiObject("Item Label", row);
        labelRt->setAnchors({0, 0}, {1, 1});
        labelRt->setSizeDelta({-16, 0});
        auto* label = labelRt->sceneObject().addComponent<Text>(options_[i]);
        label->setAlignment(TextAnchor::MiddleLeft);
        label->setRaycastTarget(false);
        if (caption) {
            label->setFontSize(caption->fontSize());
            label->setColor(caption->color());
        }
    }
}

void Dropdown::hide() {
    if (SceneObject* l = list_.get()) world().destroy(l);
    // Reset at once, so isExpanded() is false even while the list object still waits to be
    // destroyed.
    list_.reset();
}

void Dropdown::dropList() {
    if (SceneObject* l = list_.get()) {
        // Within a frame the destruction is put off to its end; outside one the list is only
        // switched off.
        if (world().inFrame())
            world().destroy(l); // at the end of the frame
        else
            l->setActive(false);
    }
    list_.reset();
}

} // namespace plat::ui
