/*
 * Writes theme values onto widgets in two passes: flagged default properties go to every component
 * of their kind, then each style loader puts its named styles on its own object. The later write
 * simply replaces the earlier one, so applyStyles must keep this order. The loader's own method is
 * defined here too, and finds its styles through UITheme::Instance().
 */
#include "app/UITheme.h"

#include "app/UIElementStyle.h"
#include "app/UIProperty.h"
#include "app/UIStyleLoader.h"
#include "platform/core/Log.h"

#include <string>

UIElementStyle* UITheme::getStyleWithId(std::string_view id) const {
    for (UIElementStyle* style : sceneObject().getComponentsInChildren<UIElementStyle>())
        if (style->sceneObject().name() == id) return style;
    return nullptr;
}

// The search covers all descendants, so a flagged property on a style's object also acts as a
// default.
void UITheme::applyDefaultProperties() {
    for (UIProperty* property : sceneObject().getComponentsInChildren<UIProperty>()) {
        if (!property->defaultValueForComponent) continue;
        for (plat::Component* c : UIProperty::findComponentsOfKind(world(), property->targetComponentType))
            property->applyProperty(c->sceneObject());
    }
}

void UITheme::applyOtherProperties() {
    for (UIStyleLoader* loader : world().findObjectsOfType<UIStyleLoader>())
        loader->applyStyles();
}

void UITheme::applyStyles() {
    applyDefaultProperties();
    applyOtherProperties();
}

void UIStyleLoader::applyStyles() {
    UITheme* theme = UITheme::Instance();
    if (!theme) return;
    // With the ids "a" and "b" both setting the same property, the value from "b" stays.
    for (const std::string& id : styleIds) {
        UIElementStyle* style = theme->getStyleWithId(id);
        if (!style) {
            plat::logWarning("no style found for id : " + id);
            continue;
        }
        for (UIProperty* property : style->getProperties())
            property->applyProperty(sceneObject());
    }
}
