/*
 * Turns three number inputs into a valid date and that date into a mosaic range. The last written
 * day, month and year are kept beside the inputs, so an edit is read as a difference, applied as a
 * calendar step to currentDate, limited, and written back to both. Applying reads the inputs again
 * rather than currentDate, derives the range, finds the mosaic layer, sets its dates and switches
 * to it. The start step fills inputs and last values together, which the first edit relies on.
 */
#include "layers/panels/VL_sentinelUICtrl.h"

#include "app/VL_CustomSettingsInput.h"
#include "engine/imagery/KaltoImageryProviderSwitcher.h"
#include "engine/providers/Sentinel2ImageryProvider.h"
#include "layers/VL_ViewSeam.h"
#include "layers/panels/PanelDoubleTap.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

#include <algorithm>
#include <cmath>

namespace {

// An input's value as a whole number, the fraction dropped; values no date can use are capped.
std::int64_t inputValue(const VL_CustomSettingsInput* input) {
    // A missing or non-finite input reads as 0, which is no valid day, month or year, so
    // applyChanges refuses it.
    if (!input) return 0;
    const double v = static_cast<double>(input->defaultValue);
    if (!std::isfinite(v)) return 0;
    return static_cast<std::int64_t>(std::clamp(v, -1e7, 1e7));
}

// Gregorian rule: 2024 and 2000 are leap years, 2100 is not.
bool isLeap(std::int64_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table unchecked.
int daysInMonth(std::int64_t y, int m) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

plat::DateTime firstAllowedDate() {
    return *plat::DateTime::make(2023, 1, 1, 0, 0, 0, 0, plat::DateTimeKind::Local);
}

} // namespace

plat::DateTime VL_sentinelUICtrl::addMonths(const plat::DateTime& date, std::int64_t months) {
    // Months are counted from year 0 with January as 0, so division gives the year and the
    // remainder the month. 31 January 2023 plus 1: 2023*12+0+1 = 24277, which is year 2023,
    // remainder 1, so February, and the day drops from 31 to 28.
    const std::int64_t total = static_cast<std::int64_t>(date.year()) * 12 + (date.month() - 1) + months;
    std::int64_t y = total / 12;
    int m = static_cast<int>(total % 12) + 1;
    // A total below 12 means a year before 1. Returning here also keeps a negative remainder, and
    // so a month below 1, away from daysInMonth.
    if (total < 12) return plat::DateTime::minValue().specifyKind(date.kind());
    if (y > 9999) return plat::DateTime::maxValue().specifyKind(date.kind());
    const int d = std::min(date.day(), daysInMonth(y, m));
    std::optional<plat::DateTime> day =
        plat::DateTime::make(static_cast<int>(y), m, d, 0, 0, 0, 0, date.kind());
    // The day was built at midnight, so the original time of day is added back.
    return day ? day->add(date.timeOfDay()) : date;
}

plat::DateTime VL_sentinelUICtrl::mondayOfWeek(const plat::DateTime& date) {
    // Sunday is 0 and counts as the end of its week; a Wednesday (3) goes back two days. The time
    // of day is kept.
    const int w = date.dayOfWeek();
    return date.addDays(w == 0 ? -6 : -(w - 1));
}

VL_sentinelUICtrl::Range VL_sentinelUICtrl::mosaicRange(const plat::DateTime& date, bool monthly) {
    // Thursday 15 June 2023 gives an end of Monday 12 June; the weekly range starts on 5 June, the
    // monthly one, always four weeks long, on 15 May.
    const plat::DateTime end = mondayOfWeek(date);
    return Range{end.addDays(monthly ? -28 : -7), end};
}

void VL_sentinelUICtrl::start() {
    vl_panels::setDoubleTap(world(), false);
    currentDate = now();
    writeDate(currentDate);
}

void VL_sentinelUICtrl::onEnable() {
    vl_panels::setDoubleTap(world(), false);
}

void VL_sentinelUICtrl::onDisable() {
    vl_panels::setDoubleTap(world(), true);
}

void VL_sentinelUICtrl::update() {
    if (plat::SceneObject* b = monthBtnBackground.get()) b->setActive(Monthly);
    if (plat::SceneObject* b = weekBtnBackground.get()) b->setActive(!Monthly);
}

void VL_sentinelUICtrl::writeDate(const plat::DateTime& date) {
    // The last values must change together with the inputs, or the next dateValueChanged would see
    // a difference nobody entered and step the date again.
    lastDay = date.day();
    lastMonth = date.month();
    lastYear = date.year();
    if (VL_CustomSettingsInput* i = day.get()) i->defaultValue = static_cast<float>(lastDay);
    if (VL_CustomSettingsInput* i = month.get()) i->defaultValue = static_cast<float>(lastMonth);
    if (VL_CustomSettingsInput* i = year.get()) i->defaultValue = static_cast<float>(lastYear);
}

void VL_sentinelUICtrl::dateValueChanged() {
    plat::DateTime d = currentDate;
    // Steps beyond the calendar's range end at its edge, then at the allowed range below.
    constexpr std::int64_t kMaxDays = 4'000'000;
    // Stepping by the difference lets an input run past its month: with 31 January shown, a day of
    // 32 is one day more and becomes 1 February. The cap exceeds the roughly 3.65 million days of
    // the years 1 to 9999, so it cuts off no usable step.
    if (const std::int64_t v = inputValue(day.get()); v != lastDay)
        d = d.addDays(static_cast<double>(std::clamp<std::int64_t>(v - lastDay, -kMaxDays, kMaxDays)));
    if (const std::int64_t v = inputValue(month.get()); v != lastMonth) d = addMonths(d, v - lastMonth);
    if (const std::int64_t v = inputValue(year.get()); v != lastYear) d = addYears(d, v - lastYear);
    const plat::DateTime latest = now();
    if (d.ticks() > latest.ticks()) d = latest;
    // Tested after the upper limit, so the lower one wins if the clock itself stands before 2023.
    if (d.ticks() < firstAllowedDate().ticks()) d = firstAllowedDate();
    currentDate = d;
    writeDate(currentDate);
}

void VL_sentinelUICtrl::applyChanges() {
    const auto y = inputValue(year.get()), m = inputValue(month.get()), dd = inputValue(day.get());
    std::optional<plat::DateTime> date;
    // The bounds are tested before the values are narrowed to int; whether the month really has
    // that day is left to make.
    if (y >= 1 && y <= 9999 && m >= 1 && m <= 12 && dd >= 1 && dd <= 31)
        date = plat::DateTime::make(static_cast<int>(y), static_cast<int>(m), static_cast<int>(dd), 0, 0, 0,
                                    0, plat::DateTimeKind::Local);
    if (!date) {
        plat::logWarningF("VL_sentinelUICtrl: {}-{}-{} is no date; nothing changed", y, m, dd);
        return;
    }
    const Range range = mosaicRange(*date, Monthly);
    // Looked up, not made: a new chooser would hold no layer.
    KaltoImageryProviderSwitcher* chooser = world().findObjectOfType<KaltoImageryProviderSwitcher>();
    Sentinel2ImageryProvider* mosaic = nullptr;
    int index = -1;
    if (chooser)
        for (std::size_t i = 0; i < chooser->imageryProviders.size() && !mosaic; ++i)
            if (auto* p = dynamic_cast<Sentinel2ImageryProvider*>(chooser->imageryProviders[i].get())) {
                // The first match ends the loop, so index and mosaic belong to the same entry.
                mosaic = p;
                index = static_cast<int>(i);
            }
    // Like the refusal of a bad date above, this returns before anything is written, and the panel
    // stays open.
    if (!mosaic) {
        plat::logWarning("VL_sentinelUICtrl: the layer list has no dated satellite mosaic; nothing changed");
        return;
    }
    // Both dates are set before switchProvider, so the new range is in place when the switch runs.
    mosaic->start_date = range.start.format("yyyy-MM-dd");
    mosaic->end_date = range.end.format("yyyy-MM-dd");
    chooser->switchProvider(index, true, true);
    VL_ViewSeam::switch2View(""); // closes the panel
}
