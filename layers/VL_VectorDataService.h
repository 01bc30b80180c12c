#pragma once
// The switches of the vector overlays (peak names, ski routes) that an imagery layer turns on or
// off. For now it only keeps them; the overlays read them once they exist. Main thread only.
#include "engine/core/KaltoSingleton.h"

#include <string_view>

class VL_VectorDataService : public KaltoSingleton<VL_VectorDataService> {
public:
    static constexpr std::string_view kTypeName = "VL_VectorDataService";

    void enablePeakNames(bool on) { peakNamesEnabled_ = on; }
    void enableSkiroutes(bool on) { skiroutesEnabled_ = on; }
    bool peakNamesEnabled() const { return peakNamesEnabled_; }
    bool skiroutesEnabled() const { return skiroutesEnabled_; }

private:
    bool peakNamesEnabled_ = false;
    bool skiroutesEnabled_ = false;
};
