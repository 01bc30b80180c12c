/*
 * Builds the account widgets from plain scene objects and stacks them in a panel. The column
 * returned for a new panel works as a cursor: each widget function creates its object under the
 * panel, and the row helper places it at the cursor and moves the cursor down. The order of the
 * calls is therefore the order on screen, and callers must pass the same column on by reference.
 * Colours come from small one-colour sprites, and text inside a widget ignores the pointer so that
 * clicks reach the widget.
 */
#include "app/scenes/AccountUi.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace vallora::accountui {
namespace {

constexpr float kRowHeight = 34;
// With the default height each row moves the cursor by 34 + 8 = 42, so rows start at 16, 58, 100
// and so on.
constexpr float kGap = 8;

std::shared_ptr<plat::Sprite> solid(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    return plat::Sprite::create(plat::SpriteTexture::solid(4, 4, r, g, b, a));
}

// A row of the column: full width, kRowHeight (or `height`) high, below the previous one.
plat::RectTransform& row(Column& c, plat::SceneObject* obj, float height = kRowHeight) {
    // A graphic added earlier may have brought its own rectangle; one is added only when there is
    // none.
    auto* rect = obj->getComponent<plat::RectTransform>();
    if (!rect) rect = obj->addComponent<plat::RectTransform>();
    rect->setAnchors({0.5f, 1}, {0.5f, 1});
    rect->setPivot({0.5f, 1});
    // Leaves 16 on each side: a column 380 wide has rows of 348.
    rect->setSize({c.width - 32, height});
    // The anchor is the panel's top and y grows upwards, so the distance down is negated. The
    // cursor moves on only after it has been used.
    rect->setAnchoredPosition({0, -c.next});
    c.next += height + kGap;
    return *rect;
}

// Text that fills its parent, less 6 on each side when the pivot is centred. It starts white;
// callers on a light background recolour it.
plat::ui::Text* text(plat::SceneObject* parent, const char* name, const std::string& value, float fontSize,
                     plat::ui::TextAnchor align) {
    auto* t = plat::SceneObject::create(name, parent)->addComponent<plat::ui::Text>();
    t->setText(value);
    t->setColor({1, 1, 1, 1});
    t->setFontSize(fontSize);
    t->setAlignment(align);
    t->setRaycastTarget(false);
    auto& r = t->rectTransform();
    r.setAnchors({0, 0}, {1, 1});
    r.setSizeDelta({-12, 0});
    return t;
}

} // namespace

Column column(plat::SceneObject* parent, const char* name, float width, float height) {
    plat::SceneObject* panel = plat::SceneObject::create(name, parent);
    auto* back = panel->addComponent<plat::ui::Image>();
    back->setSprite(solid(18, 22, 30, 235));
    auto& r = back->rectTransform();
    r.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    r.setPivot({0.5f, 0.5f});
    r.setSize({width, height});
    // The first row starts 16 below the top. The height is not kept, so nothing stops rows from
    // running past the panel's bottom.
    return Column{panel, width, 16};
}

plat::ui::Text* caption(Column& c, const char* name, const std::string& value, float fontSize) {
    auto* t = plat::SceneObject::create(name, c.panel)->addComponent<plat::ui::Text>();
    t->setText(value);
    t->setColor({1, 1, 1, 1});
    t->setFontSize(fontSize);
    t->setAlignment(plat::ui::TextAnchor::MiddleCenter);
    t->setRaycastTarget(false);
    row(c, &t->sceneObject());
    return t;
}

// The typed text and the hint are two children over the same area, and the field is told which is
// which. Both are recoloured dark because the field's background is nearly white.
plat::ui::InputField* input(Column& c, const char* name, const std::string& placeholder) {
    plat::SceneObject* obj = plat::SceneObject::create(name, c.panel);
    obj->addComponent<plat::ui::Image>()->setSprite(solid(245, 245, 248, 255));
    row(c, obj);
    auto* field = obj->addComponent<plat::ui::InputField>();
    auto* value = text(obj, "Text", "", 15, plat::ui::TextAnchor::MiddleLeft);
    value->setColor({0.1f, 0.1f, 0.12f, 1});
    auto* hint = text(obj, "Placeholder", placeholder, 15, plat::ui::TextAnchor::MiddleLeft);
    hint->setColor({0.45f, 0.45f, 0.5f, 1});
    field->setTextComponent(value);
    field->setPlaceholder(hint);
    return field;
}

plat::ui::Toggle* checkBox(Column& c, const char* name, const std::string& value) {
    plat::SceneObject* obj = plat::SceneObject::create(name, c.panel);
    // Fully transparent, but it spans the row, so a click on the label or the empty space beside
    // it can reach the toggle too.
    obj->addComponent<plat::ui::Image>()->setSprite(solid(18, 22, 30, 0));
    row(c, obj);
    auto* toggle = obj->addComponent<plat::ui::Toggle>();
    plat::SceneObject* box = plat::SceneObject::create("Box", obj);
    auto* boxImage = box->addComponent<plat::ui::Image>();
    boxImage->setSprite(solid(245, 245, 248, 255));
    auto& br = boxImage->rectTransform();
    br.setAnchors({0, 0.5f}, {0, 0.5f});
    br.setPivot({0, 0.5f});
    br.setSize({22, 22});
    auto* mark = plat::SceneObject::create("Checkmark", box)->addComponent<plat::ui::Image>();
    mark->setSprite(solid(40, 140, 230, 255));
    auto& mr = mark->rectTransform();
    mr.setAnchors({0, 0}, {1, 1});
    // Stretched over the box less 8 each way: a mark of 14 by 14 in the box of 22.
    mr.setSizeDelta({-8, -8});
    toggle->setGraphic(mark);
    auto* label = text(obj, "Label", value, 14, plat::ui::TextAnchor::MiddleLeft);
    // Moves the label's left edge from 6 to 22, where the box ends.
    label->rectTransform().setAnchoredPosition({16, 0});
    return toggle;
}

// Returns the label rather than the button, so that a caller can change the text; the button's
// object is the label's parent.
plat::ui::Text* button(Column& c, const char* name, const std::string& value, std::function<void()> action) {
    plat::SceneObject* obj = plat::SceneObject::create(name, c.panel);
    obj->addComponent<plat::ui::Image>()->setSprite(solid(40, 120, 210, 255));
    row(c, obj);
    obj->addComponent<plat::ui::Button>()->onClick().addListener(std::move(action));
    return text(obj, "Text", value, 15, plat::ui::TextAnchor::MiddleCenter);
}

plat::ui::Image* picture(Column& c, const char* name, float size) {
    plat::SceneObject* obj = plat::SceneObject::create(name, c.panel);
    auto* image = obj->addComponent<plat::ui::Image>();
    image->setSprite(solid(90, 96, 110, 255));
    // The row helper gives full width and moves the cursor by the picture's height plus the gap,
    // 104 for a size of 96. The width is then cut to a square, which stays centred because the
    // anchor and pivot are.
    auto& r = row(c, obj, size);
    r.setSize({size, size});
    return image;
}

} // namespace vallora::accountui
