#pragma once
// The map scene's weather and avalanche pieces: the weather service with its panel (hour and day
// steps, model switch, area refresh, clouds or wind, thermals), the cross-section view, the
// avalanche layer with its danger icons and the bulletin view. The panels start hidden.

namespace vallora {

inline constexpr const char* kWeatherPanel = "MeteoCanvas";
inline constexpr const char* kCrossSectionView = "CrossSectionView";

void buildWeatherAndAvalanche();

} // namespace vallora
