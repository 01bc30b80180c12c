/*
 * Builds the airspace controls of the map scene: a button that stays in the corner, and a panel
 * with one toggle for each airspace class, an altitude range slider and a button that starts the
 * display. A single class table drives the toggles, their colours and the file entries handed to
 * the controller, which also receives the slider and the panel. After building, control passes
 * through click listeners that hold handles to their targets and do nothing once a target is gone.
 * Sizes are computed from the number of classes, so the panel follows the table.
 */
#include "app/scenes/AirspaceLayer.h"

#include "engine/ui/KaltoMessageBox.h"
#include "layers/airspace/AirSpaceBtn.h"
#include "layers/airspace/AirspaceHandleClick.h"
#include "layers/airspace/VL_AirSpaceMeshGenerator.h"
#include "layers/airspace/VL_AirspaceCtrl.h"
#include "layers/airspace/VL_AirspaceFile.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RangeSlider.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

#include <string>

namespace vallora {
namespace {

// One row of the class table. The name serves as class name, toggle label and part of the object
// and material names, so it should be unique; the alternatives are further class names handed to
// the same file entry.
struct ClassEntry {
    const char* name;
    std::vector<std::string> alternatives;
    plat::Color color;
};

// The classes of common national files, each with its own colour; "OTHER" catches the rest.
const std::vector<ClassEntry>& classList() {
    // Built on first use and shared afterwards. The order is the order on screen, filled left to
    // right and then down: "CTR" and "A" share the first line, "B" and "C" the second.
    static const std::vector<ClassEntry> list = {
        {"CTR", {}, {0.85f, 0.15f, 0.15f, 0.30f}},      {"A", {}, {0.60f, 0.10f, 0.45f, 0.25f}},
        {"B", {}, {0.45f, 0.15f, 0.70f, 0.25f}},        {"C", {}, {0.15f, 0.30f, 0.85f, 0.25f}},
        {"D", {}, {0.10f, 0.55f, 0.90f, 0.25f}},        {"E", {}, {0.15f, 0.70f, 0.45f, 0.20f}},
        {"F", {"G"}, {0.50f, 0.75f, 0.20f, 0.20f}},     {"R", {}, {0.95f, 0.45f, 0.10f, 0.30f}},
        {"P", {}, {0.80f, 0.05f, 0.05f, 0.35f}},        {"Q", {}, {0.95f, 0.75f, 0.10f, 0.30f}},
        {"TMZ", {"RMZ"}, {0.40f, 0.40f, 0.45f, 0.25f}}, {"OTHER", {}, {0.70f, 0.70f, 0.70f, 0.20f}},
    };
    return list;
}

constexpr int kCanvasOrder = 50;
constexpr float kRowHeight = 30.f;

// Uses one point of the parent as both anchors and as the pivot, so the position is the offset
// between matching corners and the size delta is the real size. For example, anchor {0, 1} with
// position {8, -8} puts the top left corner 8 in and 8 down.
plat::RectTransform* place(plat::RectTransform* rt, plat::Vector2 anchor, plat::Vector2 pos,
                           plat::Vector2 size) {
    rt->setAnchors(anchor, anchor);
    rt->setPivot(anchor);
    rt->setAnchoredPosition(pos);
    rt->setSizeDelta(size);
    return rt;
}

// The text fills its parent exactly, so callers position it by placing the parent. It ignores the
// pointer, which leaves clicks to the widget beneath.
plat::ui::Text* label(plat::RectTransform* parent, const char* name, const std::string& text,
                      float fontSize) {
    plat::RectTransform* rt = plat::createUiObject(name, parent);
    rt->setAnchors({0, 0}, {1, 1});
    rt->setSizeDelta({0, 0});
    auto* t = rt->sceneObject().addComponent<plat::ui::Text>();
    t->setText(text);
    t->setFontSize(fontSize);
    t->setColor({1, 1, 1, 1});
    t->setAlignment(plat::ui::TextAnchor::MiddleLeft);
    t->setRaycastTarget(false);
    return t;
}

plat::ui::Button* button(plat::RectTransform* parent, const char* name, const std::string& text,
                         plat::Vector2 anchor, plat::Vector2 pos, plat::Vector2 size) {
    plat::RectTransform* rt = place(plat::createUiObject(name, parent), anchor, pos, size);
    rt->sceneObject().addComponent<plat::ui::Image>()->setColor({0.22f, 0.45f, 0.85f, 1});
    auto* b = rt->sceneObject().addComponent<plat::ui::Button>();
    label(rt, "Text", text, 16)->setAlignment(plat::ui::TextAnchor::MiddleCenter);
    return b;
}

plat::ui::Toggle* classToggle(plat::RectTransform* list, const ClassEntry& entry, int row) {
    plat::RectTransform* rt =
        place(plat::createUiObject(std::string("Toggle_") + entry.name, list), {0, 1},
              {16.f + static_cast<float>(row % 2) * 170.f, -8.f - static_cast<float>(row / 2) * kRowHeight},
              {160, kRowHeight - 4});
    rt->sceneObject().addComponent<plat::ui::Image>()->setColor({0, 0, 0, 0}); // the row takes the click
    auto* toggle = rt->sceneObject().addComponent<plat::ui::Toggle>();
    plat::RectTransform* box = place(plat::createUiObject("Box", rt), {0, 0.5f}, {0, 0}, {22, 22});
    box->sceneObject().addComponent<plat::ui::Image>()->setColor({0.9f, 0.9f, 0.9f, 1});
    plat::RectTransform* mark = place(plat::createUiObject("Checkmark", box), {0.5f, 0.5f}, {0, 0}, {14, 14});
    auto* check = mark->sceneObject().addComponent<plat::ui::Image>();
    // Takes the class colour without its transparency: the volumes' material is see-through, while
    // the mark has to be clearly visible and acts as the colour key.
    check->setColor({entry.color.r, entry.color.g, entry.color.b, 1});
    check->setRaycastTarget(false);
    toggle->setGraphic(check);
    plat::RectTransform* text =
        place(plat::createUiObject("Label", rt), {0, 0.5f}, {30, 0}, {130, kRowHeight - 4});
    label(text, "Text", entry.name, 16);
    // Every class starts ticked, set without raising a change event.
    toggle->setIsOnWithoutNotify(true);
    return toggle;
}

// The value `y` is the top of the caption, measured from the panel's top and so negative; the
// slider's track lies 30 below it.
plat::ui::RangeSlider* altitudeSlider(plat::RectTransform* panel, float y) {
    plat::RectTransform* caption =
        place(plat::createUiObject("AltitudeCaption", panel), {0, 1}, {16, y}, {330, 24});
    plat::ui::Text* captionText = label(caption, "Text", "", 15);

    plat::RectTransform* rt =
        place(plat::createUiObject("AltitudeFilter", panel), {0, 1}, {24, y - 30}, {310, 18});
    // The track's image is the one that takes the pointer. The fill and both handles opt out of
    // it, so a press on any of them lands on the object that carries the slider.
    rt->sceneObject().addComponent<plat::ui::Image>()->setColor({0.3f, 0.3f, 0.33f, 1});
    auto* slider = rt->sceneObject().addComponent<plat::ui::RangeSlider>();
    plat::RectTransform* fill = plat::createUiObject("Fill", rt);
    fill->setSizeDelta({0, 0});
    auto* fillImage = fill->sceneObject().addComponent<plat::ui::Image>();
    fillImage->setColor({0.22f, 0.45f, 0.85f, 1});
    fillImage->setRaycastTarget(false);
    auto handle = [&](const char* name) {
        plat::RectTransform* h = plat::createUiObject(name, rt);
        h->setSizeDelta({14, 8});
        auto* img = h->sceneObject().addComponent<plat::ui::Image>();
        img->setColor({1, 1, 1, 1});
        img->setRaycastTarget(false);
        return h;
    };
    slider->setFillRect(fill);
    slider->setMinHandleRect(handle("MinHandle"));
    slider->setMaxHandleRect(handle("MaxHandle"));
    slider->setLimits(kAirspaceAltitudeMin, kAirspaceAltitudeMax);
    // The handles start at the two limits, so the whole altitude range is selected at first.
    slider->setValuesWithoutNotify(kAirspaceAltitudeMin, kAirspaceAltitudeMax);
    // The slider keeps a copy of this listener, while the caption is a separate object that may be
    // destroyed first; the handle then yields null and the update is skipped.
    auto show = [h = plat::Handle<plat::ui::Text>(captionText)](int lo, int hi) {
        if (plat::ui::Text* t = h.get())
            t->setText("Base altitude: " + plat::intText(lo) + " m to " + plat::intText(hi) + " m");
    };
    // The starting values were set without an event, so the caption has to be filled once by hand.
    show(slider->valueMin(), slider->valueMax());
    slider->onValueChanged().addListener(show);
    return slider;
}

// Objects made from this template carry the mesh generator and nothing else from here.
void buildAirspaceTemplate(plat::SceneObject& root) {
    root.addComponent<VL_AirSpaceMeshGenerator>();
}

} // namespace

// May be called apart from the layer's builder. The check keeps the mesh template from being
// registered twice under one name.
void registerAirspaceTemplates() {
    if (!plat::isTemplateRegistered(VL_AirSpaceMeshGenerator::kTemplateName))
        plat::registerTemplate(VL_AirSpaceMeshGenerator::kTemplateName, buildAirspaceTemplate);
    KaltoMessageBox::registerTemplates();
}

void buildAirspaceLayer() {
    registerAirspaceTemplates();

    plat::SceneObject* root = plat::SceneObject::create("AirspaceLayer");
    auto* ctrl = placeService<VL_AirspaceCtrl>(*root);
    // Limits the click handler to the layer of the airspace volumes, so objects on other layers
    // are left out of its mask.
    root->addComponent<AirspaceHandleClick>()->layerMask =
        plat::layerBit(VL_AirSpaceMeshGenerator::kAirspaceLayer);

    plat::SceneObject* canvasObj = plat::SceneObject::create("AirspaceCanvas");
    canvasObj->setLayer(plat::layers::UI);
    // Added first: the canvas adds one only at its awake, after the scene is built.
    auto* canvasRect = canvasObj->addComponent<plat::RectTransform>();
    auto* canvas = canvasObj->addComponent<plat::Canvas>();
    canvas->setRenderMode(plat::RenderMode::ScreenSpaceOverlay);
    canvas->setSortingOrder(kCanvasOrder);

    plat::ui::Button* open = button(canvasRect, "AirSpaceBtn", "Airspaces", {0, 1}, {8, -8}, {120, 36});
    auto* opener = open->sceneObject().addComponent<AirSpaceBtn>();
    // The listener holds a handle instead of the pointer, so a click after the component is gone
    // does nothing.
    open->onClick().addListener([h = plat::Handle<AirSpaceBtn>(opener)] {
        if (AirSpaceBtn* b = h.get()) b->display();
    });

    const auto& classes = classList();
    // Two toggles share a line, and adding 1 before halving rounds an odd count up. The 12 classes
    // take 6 lines, giving 16 + 180 = 196 and a panel 366 high; a thirteenth would add a line of
    // 30 to both.
    const float listHeight = 16.f + static_cast<float>((classes.size() + 1) / 2) * kRowHeight;
    plat::RectTransform* screen = place(plat::createUiObject("AirSpaceConfigScreen", canvasRect),
                                        {0.5f, 0.5f}, {0, 0}, {360, listHeight + 170});
    screen->sceneObject().addComponent<plat::ui::Image>()->setColor({0.12f, 0.13f, 0.15f, 0.96f});
    label(place(plat::createUiObject("Title", screen), {0, 1}, {16, -8}, {320, 30}), "Text", "Airspaces", 20);
    plat::RectTransform* list =
        place(plat::createUiObject("Classes", screen), {0, 1}, {0, -44}, {360, listHeight});

    // Each pass makes one file entry that joins a class's names, its toggle and its material. The
    // controller shares ownership of the entry, and its list keeps the order of the table.
    for (std::size_t i = 0; i < classes.size(); ++i) {
        auto file = std::make_shared<VL_AirspaceFile>();
        file->AirspaceClassName = classes[i].name;
        file->alternativeClassNames = classes[i].alternatives;
        file->toggle = classToggle(list, classes[i], static_cast<int>(i));
        // Each class gets a material of its own, since the colour is set on the material and a
        // shared one would give all classes the last colour.
        file->material = std::make_shared<plat::Material>("Airspace/Volume");
        file->material->name = std::string("Airspace_") + classes[i].name;
        file->material->setColor(classes[i].color);
        ctrl->airspaceFiles.push_back(std::move(file));
    }
    // Starts 8 below the class list. With a list of 196 the list ends at 240, the caption covers
    // 248 to 272 and the track 278 to 296, which leaves 18 before the display button at 314.
    ctrl->altitudeFilter = altitudeSlider(screen, -52.f - listHeight);
    plat::ui::Button* show = button(screen, "DisplayAirSpaces", "Display", {0.5f, 0}, {0, 12}, {160, 40});
    show->onClick().addListener([h = plat::Handle<VL_AirspaceCtrl>(ctrl)] {
        if (VL_AirspaceCtrl* c = h.get()) c->DisplayAirSpaces();
    });
    ctrl->AirSpaceConfigScreen = &screen->sceneObject();
    // The panel starts closed, with only the corner button showing. The controller was given the
    // panel's object just before, so it can reach it while it is inactive.
    screen->sceneObject().setActive(false);
}

} // namespace vallora
