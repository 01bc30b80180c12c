#pragma once
// The scene's theme: the object under which the styles (UIElementStyle) and the default properties
// live. At its start it applies the defaults to every component of their kind, then every style
// loader's styles, so a widget's style wins over its kind's default. Widgets created later are
// themed only when applyStyles runs again. Main thread only.
#include "engine/core/KaltoSingleton.h"

#include <string_view>

class UIElementStyle;

class UITheme final : public KaltoSingleton<UITheme> {
public:
    static constexpr std::string_view kTypeName = "UITheme";

    // The first style among the theme's active descendants (depth first) with that object name.
    UIElementStyle* getStyleWithId(std::string_view id) const;
    void applyDefaultProperties();
    void applyOtherProperties();
    // Defaults, then styles.
    void applyStyles();

protected:
    void start() override { applyStyles(); }
};
