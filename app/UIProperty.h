#pragma once
// Theme values: a property names a UI component kind ("Text", "Image", ...) and one of its settable
// properties ("color", "fontSize", ...) and carries the value to set. Kinds and their properties are
// looked up in a fixed table, so scene data can name them as text. Main thread only.
#include "platform/core/Component.h"
#include "platform/math/MathTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace plat {
struct Sprite;
class SceneObject;
class World;
} // namespace plat

using UIPropertyValue = std::variant<plat::Color, float, std::int32_t, std::shared_ptr<plat::Sprite>,
                                     std::string, plat::Vector2, plat::Vector3>;

class UIProperty : public plat::Component {
public:
    std::string targetComponentType;
    std::string propName;
    // Applied by the theme to every component of targetComponentType in the scene.
    bool defaultValueForComponent = false;

    virtual UIPropertyValue getValue() const = 0;

    // Sets the property on the target's component of kind targetComponentType. An unknown kind or
    // property is logged and skipped; a target without such a component is left alone.
    void applyProperty(plat::SceneObject& target) const;

    // The active components of a kind in the world (empty for an unknown kind, which is logged).
    static std::vector<plat::Component*> findComponentsOfKind(plat::World& w, std::string_view kind);
    static bool isKnownKind(std::string_view kind);
};

template <typename T>
class UIValueProperty : public UIProperty {
public:
    T value{};
    UIPropertyValue getValue() const override { return value; }
};

class UIColorProperty final : public UIValueProperty<plat::Color> {};
class UIFloatProperty final : public UIValueProperty<float> {};
class UIIntProperty final : public UIValueProperty<std::int32_t> {};
class UISpriteProperty final : public UIValueProperty<std::shared_ptr<plat::Sprite>> {};
class UIStringProperty final : public UIValueProperty<std::string> {};
class UIVector2Property final : public UIValueProperty<plat::Vector2> {};
class UIVector3Property final : public UIValueProperty<plat::Vector3> {};
