#pragma once
// Metric or imperial display of measures. Everything inside the program is metric (km/h, m, m/h,
// km); only displayed values are converted, by one single-precision multiplication. The choice is
// the stored preference "preferedUnitSystem", read on first use. Main thread.
#include <string>
#include <string_view>
#include <vector>

enum class SystemOfMeasure { Imperial = 0, Metric = 1, NotSet = 2 };

enum class UnitOfMeasure { none = 0, speed = 1, altitude = 2, verticalSpeed = 3, distance = 4 };

struct ImperialSystemConvertion {
    UnitOfMeasure MetricUnit = UnitOfMeasure::none;
    float convertionRate = 1; // imperial value per metric unit
    std::string metricTxt;
    std::string imperialTxt;
};

class VL_UnitSystemConvertion {
public:
    static constexpr std::string_view kPrefKey = "preferedUnitSystem";

    static inline SystemOfMeasure preferedUnitSystem = SystemOfMeasure::NotSet;
    static inline bool initDone = false;
    static const std::vector<ImperialSystemConvertion> units;

    // Reads the preference (absent: NotSet). Still NotSet while the localisation manager's region is
    // "US": stores Imperial.
    static void Init();
    static void checkforinit();
    // Takes effect at once and is stored.
    static void setSystemOfMeasure(SystemOfMeasure system);
    // May be NotSet, which converts and names units as metric.
    static SystemOfMeasure getCurrentSystemOfMeasure();
    static float Convert(float value, UnitOfMeasure unit);
    static std::string getUnitString(UnitOfMeasure unit);
    static const ImperialSystemConvertion& getUnitObject(UnitOfMeasure unit);
};
