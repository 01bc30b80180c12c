/*
 * Looks up, presses and prints the objects of a UI tree for tests. find turns a name path into an
 * object. click calls that object's pointer handlers directly, clickAt goes through the world's
 * EventSystem, and tapAt sets the world's Input and steps the harness, so each drives more of the
 * input path than the one before. dumpTree and visibleCanvases read the scene back as text and
 * names that a test can compare.
 */
#include "tests/support/ui/UiHelpers.h"

#include "platform/core/Layers.h"
#include "platform/input/Input.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

#include <fmt/format.h>

#include <cmath>

namespace vtest::ui {

using namespace plat;

// Splits at the first slash: "A/B/C" looks for a root "A" and asks it for "B/C". A path without a
// slash, or with nothing after it, gives the root itself.
SceneObject* find(World& w, std::string_view path) {
    std::string_view first = path.substr(0, path.find('/'));
    std::string_view rest = first.size() < path.size() ? path.substr(first.size() + 1) : std::string_view{};
    // Roots may share a name, so a failed lookup below one goes on to the next instead of
    // returning null at once.
    for (SceneObject* root : w.rootObjects())
        if (root->name() == first)
            if (SceneObject* f = rest.empty() ? root : root->find(rest)) return f;
    return nullptr;
}

// A null element, one without a RectTransform and one without screen corners all give (0, 0),
// which a caller cannot tell from a real centre there.
Vector2 screenCenter(const SceneObject* element) {
    auto* rt = element ? element->getComponent<RectTransform>() : nullptr;
    auto q = rt ? rt->screenCorners() : std::nullopt;
    if (!q) return {0, 0};
    // Corners 0 and 2 are taken as opposite ends of a diagonal, whose middle is the centre even
    // when the rectangle is turned: (10, 20) and (110, 60) give (60, 40).
    return ((*q)[0] + (*q)[2]) * 0.5f;
}

bool click(SceneObject* element) {
    if (!element || !element->activeInHierarchy()) return false;
    PointerEventData d;
    d.pointerId = -20;
    d.position = d.pressPosition = screenCenter(element);
    d.eligibleForClick = true;
    d.clickCount = 1;
    d.pointerCurrentRaycast.object = element;
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    // The handlers below may destroy the element, so it is held by a handle and tested again
    // before the click is looked up.
    Handle<SceneObject> target(element);
    SceneObject* pressed = events::executeHierarchy<IPointerDownHandler>(
        element, [&](IPointerDownHandler& h) { h.onPointerDown(d); });
    // The release goes to the object that took the press, which may be a parent of the element,
    // and is skipped when nothing took it.
    if (pressed) events::execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.onPointerUp(d); });
    if (!target) return false;
    // The click handler is searched for from the element, not from the pressed object, so the two
    // can differ. Without one the result is false, although press and release were already
    // delivered.
    Handle<SceneObject> clicked(events::getEventHandler<IPointerClickHandler>(target.get()));
    if (!clicked) return false;
    events::execute<IPointerClickHandler>(clicked.get(),
                                          [&](IPointerClickHandler& h) { h.onPointerClick(d); });
    return true;
}

// Press and release share one pointer id and one point, with no frame between them, so code that
// waits for a frame does not run in between.
SceneObject* clickAt(World& w, Vector2 p) {
    EventSystem& es = EventSystem::current(w);
    constexpr int kPointer = -21;
    es.pointerDown(kPointer, p);
    return es.pointerUp(kPointer, p);
}

// Each change of input gets its own step. Setting press and release before a single step would
// leave just the released state for the frame to see. Touch support stays on after a touch tap.
void tapAt(SceneHarness& h, Vector2 p, bool touch) {
    Input& in = h.world().input();
    if (touch) {
        in.setTouchSupported(true); // a touch screen: fingers drive the UI even with a mouse
        in.setFingers({{0, p}});
        h.step();
        in.setFingers({});
        h.step();
    } else {
        in.setMousePosition(p);
        in.setMouseButton(0, true);
        h.step();
        in.setMouseButton(0, false);
        h.step();
    }
}

std::vector<std::string> visibleCanvases(World& w) {
    std::vector<std::string> out;
    for (Canvas* c : Canvas::canvasesInDrawOrder(w))
        out.push_back(c->sceneObject().name());
    return out;
}

namespace {

// Rounds to two decimals so that float noise stays out of the dump. -0.001 rounds to negative
// zero, which compares equal to 0 and is replaced by plain 0.
std::string num(float v) {
    double r = std::round(static_cast<double>(v) * 100.0) / 100.0;
    if (r == 0) r = 0; // no "-0"
    return fmt::format("{}", r);
}

// Escapes line breaks so that a text with several lines still fills one line of the dump.
std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\n')
            out += "\\n";
        else if (c == '"')
            out += "\\\"";
        else
            out += c;
    }
    return out + "\"";
}

const char* modeName(RenderMode m) {
    switch (m) {
    case RenderMode::ScreenSpaceOverlay:
        return "overlay";
    case RenderMode::ScreenSpaceCamera:
        return "camera";
    case RenderMode::WorldSpace:
        return "world";
    }
    return "?";
}

// Writes the object before its children. An inactive object ends its whole branch when inactive
// ones are left out.
void dump(const SceneObject& o, int depth, bool includeInactive, std::string& out) {
    if (!includeInactive && !o.activeInHierarchy()) return;
    std::vector<std::string> parts;
    // The first matching cast wins, so a class derived from another one in the chain must be
    // tested before its base. Components that match nothing are left out of the line.
    for (Component* c : o.getComponents<Component>()) {
        std::string off = c->enabled() ? "" : " (disabled)";
        if (auto* canvas = dynamic_cast<Canvas*>(c))
            parts.push_back(fmt::format("Canvas {} sort={} scale={}{}", modeName(canvas->renderMode()),
                                        canvas->sortingOrder(), num(canvas->scaleFactor()), off));
        else if (auto* image = dynamic_cast<plat::ui::Image*>(c))
            parts.push_back(fmt::format("Image{}{}", image->sprite() ? " sprite" : "", off));
        else if (auto* text = dynamic_cast<plat::ui::Text*>(c))
            parts.push_back(fmt::format("Text {}{}", quoted(text->text()), off));
        else if (auto* button = dynamic_cast<plat::ui::Button*>(c))
            parts.push_back(
                fmt::format("Button{}{}", button->interactable() ? "" : " not-interactable", off));
        else if (auto* toggle = dynamic_cast<plat::ui::Toggle*>(c))
            parts.push_back(fmt::format("Toggle {}{}", toggle->isOn() ? "on" : "off", off));
        else if (auto* slider = dynamic_cast<plat::ui::Slider*>(c))
            parts.push_back(fmt::format("Slider {}{}", num(slider->value()), off));
        else if (auto* field = dynamic_cast<plat::ui::InputField*>(c))
            parts.push_back(fmt::format("InputField {}{}{}", quoted(field->text()),
                                        field->isFocused() ? " focused" : "", off));
        else if (auto* dropdown = dynamic_cast<plat::ui::Dropdown*>(c))
            parts.push_back(fmt::format("Dropdown {}{}", dropdown->value(), off));
        else if (dynamic_cast<plat::ui::ScrollRect*>(c))
            parts.push_back("ScrollRect" + off);
        else if (dynamic_cast<plat::ui::VerticalLayoutGroup*>(c))
            parts.push_back("VerticalLayoutGroup" + off);
        else if (dynamic_cast<plat::ui::HorizontalLayoutGroup*>(c))
            parts.push_back("HorizontalLayoutGroup" + off);
        else if (dynamic_cast<plat::ui::GridLayoutGroup*>(c))
            parts.push_back("GridLayoutGroup" + off);
        else if (dynamic_cast<plat::ui::RectMask2D*>(c))
            parts.push_back("RectMask2D" + off);
        else if (auto* animator = dynamic_cast<Animator*>(c))
            parts.push_back(fmt::format("Animator {}{}", quoted(animator->currentState()), off));
    }
    std::string line(static_cast<std::size_t>(depth) * 2, ' ');
    line += o.name();
    // Tests the object's own flag, so the mark appears where a branch was switched off and not on
    // every object below.
    if (!o.activeSelf()) line += " (inactive)";
    if (o.layer() != layers::UI) {
        std::string ln = layerName(o.layer());
        line += " layer=" + (ln.empty() ? std::to_string(o.layer()) : ln);
    }
    if (!parts.empty()) {
        line += " [";
        for (std::size_t i = 0; i < parts.size(); ++i)
            line += (i ? ", " : "") + parts[i];
        line += "]";
    }
    if (auto* rt = o.getComponent<RectTransform>())
        if (auto q = rt->screenCorners()) {
            // Takes the bounds over all corners, so a turned element shows its enclosing box.
            // Corners from (10, 20) to (110, 60) print as " 10,20 100x40".
            Vector2 mn = (*q)[0], mx = (*q)[0];
            for (const Vector2& p : *q) {
                mn = glm::min(mn, p);
                mx = glm::max(mx, p);
            }
            line += fmt::format(" {},{} {}x{}", num(mn.x), num(mn.y), num(mx.x - mn.x), num(mx.y - mn.y));
        }
    out += line;
    out += '\n';
    for (std::size_t i = 0; i < o.childCount(); ++i)
        dump(*o.child(i), depth + 1, includeInactive, out);
}

} // namespace

std::string dumpTree(const SceneObject* root, bool includeInactive) {
    std::string out;
    if (root) dump(*root, 0, includeInactive, out);
    return out;
}

} // namespace vtest::ui
