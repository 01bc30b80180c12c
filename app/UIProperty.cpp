/*
 * Sets widget properties by name through a table: each kind has a name, two ways to find its
 * components, and a list of named setters. applyProperty looks up the kind, then the component on
 * the target, then the property, and hands the value to the setter. The setter converts the value
 * with convertTo before it calls the widget, so a value of the wrong type never reaches it. To
 * support another property, add a prop entry in kinds(); its type must be one that UIPropertyValue
 * can hold.
 */
#include "app/UIProperty.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

#include <cmath>
#include <functional>
#include <type_traits>

namespace {

// Converts a value to the type T of a property: identical types unchanged, numbers to the other
// number type; false for anything else.
template <typename T>
bool convertTo(const UIPropertyValue& v, T& out) {
    // std::get_if compiles only when T is one of the variant's alternatives, so a setter with
    // another parameter type is caught at build time.
    if (const T* same = std::get_if<T>(&v)) {
        out = *same;
        return true;
    }
    if constexpr (std::is_same_v<T, float>) {
        if (const auto* i = std::get_if<std::int32_t>(&v)) {
            out = static_cast<float>(*i);
            return true;
        }
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        if (const auto* f = std::get_if<float>(&v)) {
            // Casting NaN or a float outside the int32 range is undefined behaviour. The bound
            // sits just below the int32 maximum of 2147483647, so 3e9 is refused and the property
            // keeps its old value.
            if (!std::isfinite(*f) || std::fabs(*f) > 2.1e9f) return false;
            // Rounds to the nearest whole number, where a plain cast would cut: 13.7 gives 14. In
            // the default rounding mode ties go to the even number, so 2.5 gives 2.
            out = static_cast<std::int32_t>(std::nearbyint(*f));
            return true;
        }
    }
    return false;
}

using Setter = std::function<bool(plat::Component&, const UIPropertyValue&)>;

// `name` is a bare pointer, not a copy, so it must outlive the table; the string literals in
// kinds() do.
struct PropertyEntry {
    const char* name;
    Setter set;
};

// `find` takes the component from one object, `all` collects those in the world. Both must yield
// the class that the setters in `properties` were made for, because the setters cast to it
// unchecked.
struct KindEntry {
    const char* name;
    std::function<plat::Component*(const plat::SceneObject&)> find;
    std::function<std::vector<plat::Component*>(plat::World&)> all;
    std::vector<PropertyEntry> properties;
};

// Wraps a member setter so that setters of different types fit in one list. The value type comes
// from the setter's parameter without const and reference: `const std::string&` gives std::string.
// The static_cast holds only for a component of class C, which applyProperty ensures by using
// `find` and `set` from the same KindEntry.
template <typename C, typename T>
PropertyEntry prop(const char* name, void (C::*setter)(T)) {
    using Value = std::remove_cvref_t<T>;
    return {name, [setter](plat::Component& c, const UIPropertyValue& v) {
                Value value{};
                if (!convertTo<Value>(v, value)) return false;
                (static_cast<C&>(c).*setter)(value);
                return true;
            }};
}

template <typename C>
KindEntry kind(const char* name, std::vector<PropertyEntry> properties) {
    return {name, [](const plat::SceneObject& o) -> plat::Component* { return o.getComponent<C>(); },
            [](plat::World& w) {
                std::vector<plat::Component*> out;
                // Copied one by one because a vector of C* does not convert to a vector of
                // Component*.
                for (C* c : w.findObjectsOfType<C>())
                    out.push_back(c);
                return out;
            },
            std::move(properties)};
}

// The settable properties per widget kind.
const std::vector<KindEntry>& kinds() {
    // Built on the first call and never changed afterwards, so the pointers findKind returns stay
    // valid.
    static const std::vector<KindEntry> table = [] {
        using plat::ui::Image;
        using plat::ui::Text;
        std::vector<KindEntry> t;
        t.push_back(kind<Text>("Text", {prop("color", &Text::setColor), prop("fontSize", &Text::setFontSize),
                                        prop("text", &Text::setText)}));
        t.push_back(
            kind<Image>("Image", {prop("color", &Image::setColor), prop("sprite", &Image::setSprite)}));
        t.push_back(kind<plat::RectTransform>(
            "RectTransform", {prop("sizeDelta", &plat::RectTransform::setSizeDelta),
                              prop("anchoredPosition", &plat::RectTransform::setAnchoredPosition),
                              prop("pivot", &plat::RectTransform::setPivot),
                              prop("localScale", &plat::RectTransform::setLocalScale)}));
        return t;
    }();
    return table;
}

// The match is exact and case-sensitive: "text" does not find "Text".
const KindEntry* findKind(std::string_view name) {
    for (const KindEntry& k : kinds())
        if (name == k.name) return &k;
    return nullptr;
}

} // namespace

bool UIProperty::isKnownKind(std::string_view kind) {
    return findKind(kind) != nullptr;
}

std::vector<plat::Component*> UIProperty::findComponentsOfKind(plat::World& w, std::string_view kindName) {
    const KindEntry* k = findKind(kindName);
    if (!k) {
        plat::logError("Type Not Found  : " + std::string(kindName));
        return {};
    }
    return k->all(w);
}

void UIProperty::applyProperty(plat::SceneObject& target) const {
    const KindEntry* k = findKind(targetComponentType);
    if (!k) {
        plat::logError("Type Not Found  : " + targetComponentType);
        return;
    }
    plat::Component* c = k->find(target);
    if (!c) return;
    for (const PropertyEntry& p : k->properties)
        if (propName == p.name) {
            if (!p.set(*c, getValue()))
                plat::logWarning("Property value of the wrong type for : " + targetComponentType + "." +
                                 propName);
            // Leaves after the first matching name, even if its value was refused, so the warning
            // below appears only when no name matched.
            return;
        }
    plat::logWarning("NO PROPERTY FOUND FOR : " + propName);
}
