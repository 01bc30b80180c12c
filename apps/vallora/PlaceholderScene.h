#pragma once
// The scene the program shows until the globe is in place: a textured, turning Earth under a sky.

namespace vallora {

inline constexpr const char* kPlaceholderScene = "Placeholder";

// Registers the "Placeholder" scene.
void registerPlaceholderScene();

} // namespace vallora
