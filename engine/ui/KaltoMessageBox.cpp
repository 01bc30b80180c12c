/*
 * Builds the message box and its buttons in code and wires the clicks. registerTemplates() ties
 * buildBox() and buildButton() to their template names, and init() then fills a box by creating
 * one button object per name. init() relies on the two handles that buildBox() stores in the
 * component.
 */
#include "engine/ui/KaltoMessageBox.h"

#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

constexpr int kSortingOrder = 1000; // in front of the app's own canvases

// Stretches an element over its parent's rectangle, inset by `inset` on every side.
void stretch(plat::RectTransform& rt, plat::Vector2 anchorMin, plat::Vector2 anchorMax, float inset) {
    rt.setAnchors(anchorMin, anchorMax);
    rt.setPivot({0.5f, 0.5f});
    rt.setAnchoredPosition({0, 0});
    // The size is relative to the anchor rectangle: an inset of 20 gives -40, which the centred
    // pivot and zero position share evenly between opposite sides.
    rt.setSizeDelta({-2 * inset, -2 * inset});
}

void buildBox(plat::SceneObject& root) {
    root.setLayer(plat::layers::UI);
    auto* canvas = root.addComponent<plat::Canvas>();
    canvas->setRenderMode(plat::RenderMode::ScreenSpaceOverlay);
    canvas->setSortingOrder(kSortingOrder);

    plat::RectTransform* panel = plat::createUiObject("Panel", &root);
    panel->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // Both anchors sit at the centre point, so here the size delta is the panel's full size.
    panel->setSizeDelta({560, 260});
    panel->sceneObject().addComponent<plat::ui::Image>()->setColor({0.12f, 0.13f, 0.15f, 0.96f});

    plat::RectTransform* message = plat::createUiObject("Message", panel);
    // The message gets the upper 65% of the panel, 169 of 260 units, and is 520 x 129 after the
    // inset.
    stretch(*message, {0, 0.35f}, {1, 1}, 20);
    auto* text = message->sceneObject().addComponent<plat::ui::Text>();
    text->setFontSize(20);
    text->setAlignment(plat::ui::TextAnchor::MiddleCenter);
    text->setColor({1, 1, 1, 1});
    text->setRaycastTarget(false);

    plat::RectTransform* buttons = plat::createUiObject("Buttons", panel);
    // The lower 35% is 91 units high and leaves 536 x 67 for the row after the inset, enough for
    // the buttons' preferred height of 56.
    stretch(*buttons, {0, 0}, {1, 0.35f}, 12);
    auto* row = buttons->sceneObject().addComponent<plat::ui::HorizontalLayoutGroup>();
    row->spacing = 12;
    row->childAlignment = plat::ui::TextAnchor::MiddleCenter;
    row->childControlWidth = true;
    row->childControlHeight = true;

    // Added last, when the text and the button row exist and can be stored in its handles.
    auto* box = root.addComponent<KaltoMessageBox>();
    box->messageZone = text;
    box->ButtonsContainer = buttons;
}

void buildButton(plat::SceneObject& root) {
    root.setLayer(plat::layers::UI);
    auto* rt = root.addComponent<plat::RectTransform>();
    rt->setSizeDelta({160, 56});
    root.addComponent<plat::ui::Image>()->setColor({0.22f, 0.45f, 0.85f, 1});
    root.addComponent<plat::ui::Button>();
    auto* size = root.addComponent<plat::ui::LayoutElement>();
    // Three buttons of 170 with two gaps of 12 take 534 of the row's 536 units, so a fourth does
    // not fit at this width.
    size->preferredWidth = 170;
    size->preferredHeight = 56;

    // init() finds this label by its type among the button's children, so a second text in the
    // template could receive the name instead.
    plat::RectTransform* label = plat::createUiObject("Text", &root);
    stretch(*label, {0, 0}, {1, 1}, 4);
    auto* text = label->sceneObject().addComponent<plat::ui::Text>();
    text->setFontSize(18);
    text->setAlignment(plat::ui::TextAnchor::MiddleCenter);
    text->setColor({1, 1, 1, 1});
    text->setWrap(false);
    // The label covers nearly the whole button; leaving it out of hit tests lets the click reach
    // the button beneath.
    text->setRaycastTarget(false);
}

} // namespace

void KaltoMessageBox::registerTemplates() {
    // Each name is tested on its own, so the call can be repeated before every use, as init() and
    // the manager do.
    if (!plat::isTemplateRegistered(kTemplateName)) plat::registerTemplate(kTemplateName, buildBox);
    if (!plat::isTemplateRegistered(kButtonTemplateName))
        plat::registerTemplate(kButtonTemplateName, buildButton);
}

void KaltoMessageBox::init(const std::string& message, const std::vector<std::string>& ButtonNames,
                           const std::vector<Action>& actions) {
    // The button template must exist before the loop below, even for a box that was not made
    // through the manager.
    registerTemplates();
    // A box without a text still gets its buttons, whereas a missing container ends the call.
    if (plat::ui::Text* text = messageZone.get()) text->setText(message);
    plat::RectTransform* container = ButtonsContainer.get();
    if (!container) {
        plat::logError("KaltoMessageBox: the box has no button container");
        return;
    }
    for (std::size_t i = 0; i < ButtonNames.size(); ++i) {
        plat::SceneObject* obj = world().instantiate(kButtonTemplateName, &container->sceneObject());
        // A button that cannot be made is skipped without shifting the others: names and actions
        // are both looked up by i.
        if (!obj) continue;
        if (auto* label = obj->getComponentInChildren<plat::ui::Text>(true)) label->setText(ButtonNames[i]);
        obj->transform().setLocalScale({1, 1, 1});
        auto* button = obj->getComponent<plat::ui::Button>();
        if (!button) continue;
        // With three names and two actions the third button gets an empty function, which the
        // click tests for, so it only closes the box.
        Action action = i < actions.size() ? actions[i] : Action{};
        // Everything the click needs is captured here: the box may be gone once it closes.
        button->onClick().addListener([self = plat::Handle<KaltoMessageBox>(this), action] {
            // The handle is resolved at the time of the click. If the box is already gone, the
            // action still runs from its own captured copy.
            if (KaltoMessageBox* box = self.get()) box->deleteMessageBox();
            if (action) action();
        });
    }
}

void KaltoMessageBox::deleteMessageBox() {
    world().destroy(&sceneObject());
}
