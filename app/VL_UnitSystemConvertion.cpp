/*
 * Holds the chosen system of measure and a table of factors and unit names, and answers
 * conversions from them. Each query first makes sure that the preference has been read. Only
 * Imperial changes the output; Metric and NotSet behave alike.
 */
#include "app/VL_UnitSystemConvertion.h"

#include "platform/i18n/LocalizationManager.h"
#include "platform/storage/Preferences.h"

// The none row must stay first, because it is the fallback for a value without a row.
const std::vector<ImperialSystemConvertion> VL_UnitSystemConvertion::units = {
    {UnitOfMeasure::none, 1.f, "", ""},
    {UnitOfMeasure::speed, 0.6213712f, "km/h", "mph"},
    {UnitOfMeasure::altitude, 3.28084f, "m", "ft"},
    {UnitOfMeasure::verticalSpeed, 3.28084f, "m/h", "ft/h"},
    {UnitOfMeasure::distance, 0.6213712f, "km", "mi"},
};

void VL_UnitSystemConvertion::Init() {
    preferedUnitSystem = static_cast<SystemOfMeasure>(
        plat::Preferences::getInt(kPrefKey, static_cast<int>(SystemOfMeasure::NotSet)));
    // NotSet is never written as Metric, so the region rule applies again at every start until the
    // user picks a system.
    if (preferedUnitSystem == SystemOfMeasure::NotSet) {
        if (plat::LocalizationManager::instance().currentRegionCode() == "US")
            setSystemOfMeasure(SystemOfMeasure::Imperial);
    }
    initDone = true;
}

void VL_UnitSystemConvertion::checkforinit() {
    if (!initDone) Init();
}

// A choice made before the first query holds, since Init reads the same key back.
void VL_UnitSystemConvertion::setSystemOfMeasure(SystemOfMeasure system) {
    preferedUnitSystem = system;
    plat::Preferences::setInt(kPrefKey, static_cast<int>(system));
}

SystemOfMeasure VL_UnitSystemConvertion::getCurrentSystemOfMeasure() {
    checkforinit();
    return preferedUnitSystem;
}

float VL_UnitSystemConvertion::Convert(float value, UnitOfMeasure unit) {
    checkforinit();
    // In Imperial a speed of 100 km/h gives 62.13712; in the other systems it comes back as 100.
    if (unit == UnitOfMeasure::none || preferedUnitSystem != SystemOfMeasure::Imperial) return value;
    return value * getUnitObject(unit).convertionRate;
}

std::string VL_UnitSystemConvertion::getUnitString(UnitOfMeasure unit) {
    checkforinit();
    const ImperialSystemConvertion& row = getUnitObject(unit);
    return preferedUnitSystem == SystemOfMeasure::Imperial ? row.imperialTxt : row.metricTxt;
}

const ImperialSystemConvertion& VL_UnitSystemConvertion::getUnitObject(UnitOfMeasure unit) {
    checkforinit();
    for (const auto& row : units)
        if (row.MetricUnit == unit) return row;
    return units.front(); // every enumerator has a row; an out-of-range value reads as none
}
