/*
 * Turns an hourly forecast into a cross-section table, with one column per hour and one row per
 * altitude level. displayData first fills plain data (columns, cells, labels) and then
 * buildWidgets creates the scene objects from it, so a change of day or of wind/temperature
 * display runs the whole build again. The terrain cut-off and the altitude labels come from one
 * reference hour and are shared by all columns. update sizes the grid cells to their containers
 * and refreshes the date and model texts.
 */
#include "layers/weather/CrossSectionViewCtrl.h"

#include "engine/geo/VL_Location.h"
#include "layers/weather/VL_Meteo3D.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/text/NumberText.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

std::string CrossSectionViewCtrl::roundedText(float v) {
    // Converting NaN or infinity to an integer is undefined, so these show as a dash.
    if (!std::isfinite(v)) return "-";
    // nearbyint rounds halves to even in the default rounding mode.
    return plat::intText(static_cast<std::int64_t>(std::nearbyint(static_cast<double>(v))));
}

// Fills one cell from level k of one hour. A null hour, a level outside the altitudes or a row
// below the terrain index ends in the no-data state at the bottom.
void CrossSectionViewCell::Init(const MeteoData* data, int k, float groundAltitude, int underTerrainIndex,
                                bool showTemp) {
    const auto level = static_cast<std::size_t>(k < 0 ? 0 : k);
    const bool hasLevel = data && k >= 0 && level < data->altitudes.size();
    VL_Meteo3D* meteo = VL_Meteo3D::Instance();
    if (hasLevel && k >= underTerrainIndex) {
        noData = false;
        // Each series is checked on its own, because it may be shorter than the altitudes; a
        // missing value leaves its label empty and the cell still counts as having data.
        const bool hasWind = level < data->windSpeed.size() && level < data->windDirection.size();
        windLabelShown = true;
        if (showTemp) {
            windArrowShown = false;
            const bool hasTemp = level < data->temperature.size();
            windLabel = hasTemp ? CrossSectionViewCtrl::roundedText(data->temperature[level]) : "";
            if (hasTemp && meteo) windLabelColor = meteo->getColorForTemperature(data->temperature[level]);
        } else {
            windLabel = hasWind ? CrossSectionViewCtrl::roundedText(data->windSpeed[level]) : "";
            windArrowShown = hasWind;
            if (hasWind) {
                // Wind direction names where the wind comes from, so half a turn makes the arrow
                // point downwind: a west wind of 270 gives 90, which arrowFor draws pointing
                // right.
                windArrowRotation = data->windDirection[level] - 180.f;
                if (meteo) windArrowColor = meteo->getColorForWindSpeed(data->windSpeed[level]);
            }
        }
        cloudCoverShown = true;
        cloudCoverAlpha = level < data->cloudCover.size() ? data->cloudCover[level] : 0.f;
        instabilityShown = true;
        instabilityAlpha = 0;
        const std::size_t next = level + 1;
        if (next < data->altitudes.size() && next < data->temperature.size()) {
            temp2m = data->temperature_2m;
            // Cools the 2 m temperature by 9.8 degrees per km of climb, the dry adiabatic rate, up
            // to the next level. From 20 degrees at 500 m ground to a level at 1500 m this gives
            // 10.2. If the forecast there is 8.2, the 2 degree excess gives an alpha of 0.5; 4
            // degrees or more gives 1. The top level has no next one and keeps 0.
            adiabaticTemp = temp2m - 9.8f * (data->altitudes[next] - groundAltitude) / 1000.f;
            temp = data->temperature[next];
            instabilityAlpha = std::clamp((adiabaticTemp - temp) * 0.25f, 0.f, 1.f);
        }
        return;
    }
    // Only the flags are reset; the other fields keep their values and are not to be read while
    // noData is set.
    windLabelShown = windArrowShown = cloudCoverShown = instabilityShown = false;
    noData = true;
}

// Picks the hour that stands for the whole table, today's noon if held. The pointer refers into
// `data` and is valid only as long as that is; it is null only for an empty forecast.
const MeteoData* CrossSectionViewCtrl::referenceHour(const TimedMeteoData& data) {
    if (data.data.empty()) return nullptr;
    const plat::DateTime noon = plat::DateTime::today().addHours(12);
    if (const MeteoData* d = data.at(noon)) return d;
    // The nearest hour held (a device far east of UTC may lack today's noon).
    auto after = data.data.lower_bound(noon);
    // The map is not empty here, so a last entry exists. All held hours lie before noon in this
    // case, and the last is the nearest.
    if (after == data.data.end()) return &std::prev(after)->second;
    if (after == data.data.begin()) return &after->second;
    auto before = std::prev(after);
    // On a tie the earlier hour is taken.
    return (noon - before->first) <= (after->first - noon) ? &before->second : &after->second;
}

// Gives the last level below the ground, not the first above it, so the row that contains the
// ground is still shown. With levels at 100, 500 and 1000 m and ground at 600 m the result is 1:
// row 0 is blank, rows 1 and 2 are filled. With no level below ground it is 0 and no row is cut.
int CrossSectionViewCtrl::underTerrainIndex(const MeteoData* noon, float groundAltitude) {
    int index = 0;
    if (!noon) return 0;
    for (std::size_t k = 0; k < noon->altitudes.size(); ++k)
        if (noon->altitudes[k] < groundAltitude) index = static_cast<int>(k);
    return index;
}

// Snow takes precedence over the precipitation amount. Snowfall is in cm and switches to mm below
// 1: 0.4 gives "4mm" and 3.2 gives "3cm", each after "snow<br>". buildWidgets turns the <br> into
// a line break.
std::string CrossSectionViewCtrl::precipitationText(const MeteoData& d) {
    if (d.snowfall != 0) {
        if (d.snowfall < 1) return "snow<br>" + plat::fixedText(d.snowfall * 10.0, 0) + "mm";
        return "snow<br>" + plat::fixedText(d.snowfall, 0) + "cm";
    }
    return (d.precipitation < 10 ? plat::floatText(d.precipitation) : plat::fixedText(d.precipitation, 0)) +
           "mm";
}

std::shared_ptr<plat::Sprite> CrossSectionViewCtrl::GetWeatherIcon(std::int32_t code) const {
    for (const WeatherCodeIcon& w : weatherCodeIcons)
        if (w.code == code) return w.icon;
    return nullptr;
}

namespace {

const std::shared_ptr<plat::Sprite>& whiteSprite() {
    static const auto s = plat::Sprite::create(plat::SpriteTexture::solid(2, 2, 255, 255, 255));
    return s;
}

// A child filling its parent (inset by `inset` pixels), or a strip along its bottom when `barHeight`.
plat::RectTransform& fill(plat::RectTransform& r, float inset = 1, float barHeight = 0) {
    // Along a stretched axis the size delta is added to the parent's size, so -2 * inset leaves
    // the inset on both sides. For a strip both vertical anchors sit at the bottom, and the delta
    // is then the height itself.
    r.setAnchors({0, 0}, {1, barHeight > 0 ? 0.f : 1.f});
    r.setPivot({0.5f, 0});
    r.setSizeDelta({-2 * inset, barHeight > 0 ? barHeight : -2 * inset});
    r.setAnchoredPosition({0, inset});
    return r;
}

plat::ui::Image* image(plat::SceneObject* parent, const char* name, plat::Color c, float barHeight = 0) {
    auto* img = plat::SceneObject::create(name, parent)->addComponent<plat::ui::Image>();
    img->setSprite(whiteSprite());
    img->setColor(c);
    img->setRaycastTarget(false);
    fill(img->rectTransform(), 1, barHeight);
    return img;
}

plat::ui::Text* text(plat::SceneObject* parent, const std::string& value, plat::Color c, float size = 11) {
    auto* t = plat::SceneObject::create("Label", parent)->addComponent<plat::ui::Text>();
    t->setText(value);
    t->setColor(c);
    t->setFontSize(size);
    t->setAlignment(plat::ui::TextAnchor::MiddleCenter);
    t->setRaycastTarget(false);
    fill(t->rectTransform(), 0);
    return t;
}

// Reuses the layout a container already has, since the containers outlive each rebuild and only
// their children are removed. The column count is kept at 1 or more, even with no hours.
plat::ui::GridLayoutGroup* grid(plat::SceneObject* c, int columnCount) {
    auto* g = c->getComponent<plat::ui::GridLayoutGroup>();
    if (!g) g = c->addComponent<plat::ui::GridLayoutGroup>();
    g->constraint = plat::ui::GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = columnCount > 0 ? columnCount : 1;
    return g;
}

// One grid slot: an empty rectangle that the layout places.
plat::SceneObject* slot(plat::SceneObject* parent, const char* name) {
    plat::SceneObject* obj = plat::SceneObject::create(name, parent);
    obj->addComponent<plat::RectTransform>();
    return obj;
}

void removeChildren(plat::SceneObject* c) {
    if (!c) return;
    while (c->childCount() > 0) {
        plat::SceneObject* child = c->child(0);
        // Detaching also lowers childCount at once; destroying alone would leave the child in
        // place until frame end and the loop would not finish.
        child->transform().setParent(nullptr, false); // out of the layout now, destroyed at frame end
        child->world().destroy(child);
    }
}

// The arrow that points downwind, for a clockwise screen rotation from "up".
const char* arrowFor(float degrees) {
    static const char* kArrows[] = {"\u2191", "\u2197", "\u2192", "\u2198",
                                    "\u2193", "\u2199", "\u2190", "\u2196"};
    float d = std::fmod(degrees, 360.f);
    // fmod keeps the sign of its input, so -90 has to become 270 before it can index the table.
    if (d < 0) d += 360.f;
    // Rounds to the nearest of eight directions. 350 degrees rounds to 8, and the modulo brings it
    // back to 0, the up arrow.
    return kArrows[static_cast<int>(std::lround(d / 45.f)) % 8];
}

} // namespace

// Clears the data together with the widgets built from it. The current forecast and position stay.
void CrossSectionViewCtrl::cleanContainerChilds() {
    columns.clear();
    altitudeLabels.clear();
    for (auto* c : {container.get(), hoursContainer.get(), weatherCodeContainer.get(), columnsContainer.get(),
                    altitudeLabelContainer.get()})
        removeChildren(c);
}

// Creates the widgets from columns and altitudeLabels alone. The containers must have been emptied
// before, or the new slots would be added behind the old ones.
void CrossSectionViewCtrl::buildWidgets() {
    const int hours = static_cast<int>(columns.size());
    if (plat::SceneObject* c = container.get()) {
        grid(c, hours);
        // The grid is filled row by row from the top, so the highest level goes first and, within
        // it, the hours from left to right.
        for (int k = rowNumbers - 1; k >= 0; --k)
            for (const HourColumn& col : columns) {
                const CrossSectionViewCell& cell = col.cells[static_cast<std::size_t>(k)];
                // The slot is made even for a cell without data; leaving it out would shift every
                // following cell by one.
                plat::SceneObject* obj = slot(c, "Cell");
                if (cell.noData) {
                    image(obj, "NoData", {0.25f, 0.25f, 0.27f, 0.8f});
                    continue;
                }
                // Later children draw over earlier ones, so the order is cloud shade, instability
                // strip, then label.
                image(obj, "CloudCover", {1, 1, 1, cell.cloudCoverAlpha * 0.85f});
                image(obj, "Instability", {1.f, 0.5f, 0.f, cell.instabilityAlpha}, 4);
                std::string label = cell.windLabel;
                if (cell.windArrowShown) label = std::string(arrowFor(cell.windArrowRotation)) + label;
                text(obj, label, cell.windArrowShown ? cell.windArrowColor : cell.windLabelColor);
            }
    }
    if (plat::SceneObject* c = hoursContainer.get()) {
        grid(c, hours);
        for (const HourColumn& col : columns)
            text(slot(c, "Hour"), col.hourLabel, {1, 1, 1, 1});
    }
    if (plat::SceneObject* c = weatherCodeContainer.get()) {
        grid(c, hours);
        for (const HourColumn& col : columns) {
            // An hour without an icon still takes its slot, which keeps the icons under the right
            // hour.
            plat::SceneObject* iconSlot = slot(c, "WeatherCode");
            if (col.weatherIcon) {
                auto* img = image(iconSlot, "Icon", {1, 1, 1, 1});
                img->setSprite(col.weatherIcon);
            }
        }
    }
    if (plat::SceneObject* c = columnsContainer.get()) {
        grid(c, hours);
        for (const HourColumn& col : columns) {
            plat::SceneObject* obj = slot(c, "Column");
            image(obj, "Rain", {0.3f, 0.55f, 1.f, col.precipitationAlpha});
            if (col.precipitationLabelShown) {
                std::string label = col.precipitationLabel;
                if (auto at = label.find("<br>"); at != std::string::npos) label.replace(at, 4, "\n");
                text(obj, label, {1, 1, 1, 1}, 10);
            }
        }
    }
    if (plat::SceneObject* c = altitudeLabelContainer.get()) {
        grid(c, 1);
        // Reversed to match the cell rows, which also start with the highest level.
        for (auto it = altitudeLabels.rbegin(); it != altitudeLabels.rend(); ++it)
            text(slot(c, "Altitude"), *it, {1, 1, 1, 1});
    }
}

// Takes both pointers by value because NextDay, PreviousDay and toggleWindTemp pass the members
// themselves; the copies keep the objects alive while the members are reassigned.
void CrossSectionViewCtrl::displayData(std::shared_ptr<const TimedMeteoData> data,
                                       std::shared_ptr<VL_Location> location) {
    currentForecastData = std::move(data);
    currentForecastPos = std::move(location);
    // Runs before the null check, so null data leaves empty containers.
    cleanContainerChilds();
    if (!currentForecastData) return;
    const TimedMeteoData& forecast = *currentForecastData;
    const float ground = currentForecastPos ? currentForecastPos->altitude : 0.f;
    const MeteoData* noon = referenceHour(forecast);
    // Computed once for all hours, so the blank terrain rows form an even band across the table.
    const int under = underTerrainIndex(noon, ground);
    const plat::DateTime today = plat::DateTime::today();
    float snowTotal = 0;
    const int rows = std::max(rowNumbers, 0);
    // A dayShift of 1 with a length of 24 covers hours 24 to 47 from today's start, which is
    // tomorrow.
    for (int h = dayShift * 24; h < dayShift * 24 + forecastLengthInHours; ++h) {
        const plat::DateTime key = today.addHours(h);
        // A missing hour still gets its column: Init receives null and marks each of its cells as
        // no data, and the time axis keeps its spacing.
        const MeteoData* d = forecast.at(key);
        HourColumn col;
        col.hourLabel = key.format("HH'h'");
        col.hasData = d != nullptr;
        if (d) {
            col.weatherIcon = GetWeatherIcon(d->weathercode);
            // Scales up to half opacity: an amount of 5 gives 0.25, and 10 or more gives 0.5.
            col.precipitationAlpha = std::clamp(d->precipitation / 10.f, 0.f, 1.f) * 0.5f;
            col.precipitationLabel = precipitationText(*d);
            col.precipitationLabelShown = !(d->precipitation == 0 && d->snowfall == 0);
            snowTotal += d->snowfall;
        }
        col.cells.resize(static_cast<std::size_t>(rows));
        for (int k = 0; k < rows; ++k)
            col.cells[static_cast<std::size_t>(k)].Init(d, k, ground, under, showTemp);
        columns.push_back(std::move(col));
    }
    // A total of 1 cm or less gives an empty text, which also clears the label of an earlier
    // forecast.
    snowfallText = snowTotal > 1 ? "Total snowfall: " + plat::fixedText(snowTotal, 0) + " cm" : "";
    if (plat::ui::Text* t = snowfallLabel.get()) t->setText(snowfallText);
    for (int k = 0; k < rows; ++k) {
        const auto level = static_cast<std::size_t>(k);
        // Adds an entry for each row, blank where the reference hour has no such level, so that
        // labels and rows stay aligned.
        altitudeLabels.push_back(
            noon && level < noon->altitudes.size() ? "~ " + roundedText(noon->altitudes[level]) + "m" : "");
    }
    scrollPosition = 0;
    buildWidgets();
}

void CrossSectionViewCtrl::NextDay() {
    VL_Meteo3D* meteo = VL_Meteo3D::Instance();
    const float days = meteo ? meteo->forecastLengthInDays : 4.f;
    // With 4 days dayShift stops at 3. A fractional length lets the last, partial day be reached:
    // with 3.5 days, 2.5 is above 2 and dayShift still goes to 3.
    if (days - 1 > static_cast<float>(dayShift)) {
        ++dayShift;
        displayData(currentForecastData, currentForecastPos);
    }
}

void CrossSectionViewCtrl::PreviousDay() {
    if (dayShift > 0) {
        --dayShift;
        displayData(currentForecastData, currentForecastPos);
    }
}

// The choice is made in Init, so the cells have to be filled again from the kept forecast.
void CrossSectionViewCtrl::toggleWindTemp() {
    showTemp = !showTemp;
    displayData(currentForecastData, currentForecastPos);
}

// Only makes the view visible. After close() the containers are empty until displayData runs
// again.
void CrossSectionViewCtrl::show() {
    shown_ = true;
    if (plat::SceneObject* v = view.get()) v->setActive(true);
}

void CrossSectionViewCtrl::close() {
    cleanContainerChilds();
    shown_ = false;
    if (plat::SceneObject* v = view.get()) v->setActive(false);
}

// The model changes even when no position is stored; only the new request for the view depends on
// one.
void CrossSectionViewCtrl::switchModelAndRefresh() {
    VL_Meteo3D* meteo = VL_Meteo3D::Instance();
    if (!meteo) return;
    meteo->switchModel();
    if (currentForecastPos) meteo->displayCrossSectionView(currentForecastPos);
}

std::string CrossSectionViewCtrl::getTimeString() const {
    return plat::DateTime::today().addHours(dayShift * 24.0).format("dddd dd-MM-yyyy");
}

// Divides each container by its number of columns and rows, so the cells follow a resize: 2400
// units across 24 hours give cells 100 wide. The minimum of 1 keeps the divisors above zero.
void CrossSectionViewCtrl::update() {
    // Cells fill the containers: one column per hour, one row per level.
    const int hours = std::max(forecastLengthInHours, 1), rows = std::max(rowNumbers, 1);
    auto size = [](plat::SceneObject* c, int across, int down) {
        if (!c) return;
        auto* g = c->getComponent<plat::ui::GridLayoutGroup>();
        auto* r = c->getComponent<plat::RectTransform>();
        // The layout is added by buildWidgets, so before the first forecast a container may have
        // none and is skipped.
        if (g && r)
            g->cellSize = {r->width() / static_cast<float>(across), r->height() / static_cast<float>(down)};
    };
    size(container.get(), hours, rows);
    size(hoursContainer.get(), hours, 1);
    size(weatherCodeContainer.get(), hours, 1);
    size(columnsContainer.get(), hours, 1);
    size(altitudeLabelContainer.get(), 1, rows);
    if (plat::ui::Text* t = dateLabel.get()) t->setText(getTimeString());
    if (plat::ui::Text* t = modelTxt.get())
        if (VL_Meteo3D* meteo = VL_Meteo3D::Instance()) t->setText(meteo->modelDisplayName);
}
