#pragma once
// The switches of the vector overlays (peak names, ski routes), set by the imagery layer chooser and
// the overlay buttons. Switching does not touch what is drawn: tiles read the switches when they
// next request and draw. Main thread only.
#include "engine/core/KaltoSingleton.h"

#include <string_view>

enum class VectorData { Skiroutes = 0, PeakNames = 1 };

class VL_VectorDataService : public KaltoSingleton<VL_VectorDataService> {
public:
    static constexpr std::string_view kTypeName = "VL_VectorDataService";

    void enablePeakNames(bool on) { peakNamesEnabled_ = on; }
    void enableSkiroutes(bool on) { skiroutesEnabled_ = on; }
    bool peakNamesEnabled() const { return peakNamesEnabled_; }
    bool skiroutesEnabled() const { return skiroutesEnabled_; }
    bool someLayersEnabled() const { return peakNamesEnabled_ || skiroutesEnabled_; }

private:
    bool peakNamesEnabled_ = false;
    bool skiroutesEnabled_ = false;
};
