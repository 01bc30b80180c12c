#pragma once
// The satellite-date panel (view "SentinelUI"): the user picks a day, and the dated satellite mosaic
// layer is switched to the weekly or monthly mosaic that ends on the Monday of that day's week. The
// chosen date stays between 1 January 2023 and now. While the panel shows, the route planner's
// double tap is off. The mosaic layer is found in the layer chooser's list by its type (its index
// moves with the role and remote filters). Main thread only.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/text/DateTime.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace plat {
class SceneObject;
}
class VL_CustomSettingsInput;

class VL_sentinelUICtrl : public plat::Component {
public:
    bool Monthly = true;
    plat::Handle<VL_CustomSettingsInput> day;
    plat::Handle<VL_CustomSettingsInput> month;
    plat::Handle<VL_CustomSettingsInput> year;
    plat::Handle<plat::SceneObject> monthBtnBackground;
    plat::Handle<plat::SceneObject> weekBtnBackground;
    plat::DateTime currentDate;
    std::int32_t lastDay = 0;
    std::int32_t lastMonth = 0;
    std::int32_t lastYear = 0;

    // The local date-time now (tests set a fixed one).
    std::function<plat::DateTime()> now = [] { return plat::DateTime::now(); };

    void setMonthly() { Monthly = true; }
    void setWeekly() { Monthly = false; }
    void dateValueChanged();
    void applyChanges();
    // The inputs show the date's day, month and year; lastDay, lastMonth and lastYear the same.
    void writeDate(const plat::DateTime& date);

    // The Monday of the week of `date` (Sunday goes back six days).
    static plat::DateTime mondayOfWeek(const plat::DateTime& date);
    // Calendar steps that keep the day within the target month (31 January + 1 month: 28 or 29 February).
    static plat::DateTime addMonths(const plat::DateTime& date, std::int64_t months);
    static plat::DateTime addYears(const plat::DateTime& date, std::int64_t years) {
        return addMonths(date, years * 12);
    }
    // The mosaic's first and last day for a chosen date.
    struct Range {
        plat::DateTime start;
        plat::DateTime end;
    };
    static Range mosaicRange(const plat::DateTime& date, bool monthly);

protected:
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
};
