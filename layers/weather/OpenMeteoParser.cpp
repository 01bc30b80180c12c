/*
 * Turns the JSON text of an hourly forecast into one MeteoData per hour. parseUtc checks the shape
 * and limits of the answer, maps each hour text to its array position, sorts the arrays by name
 * into surface and level series with classify, and then picks each hour's values out of them by
 * position. parse adds toLocalKeys, which changes only the map keys. A wrong shape ends the whole
 * parse with a failure, while an unusable value costs only its own field or level in that hour.
 */
#include "layers/weather/OpenMeteoParser.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace {

using Json = nlohmann::ordered_json;

// The six variables given per pressure level, in the order MeteoData keeps them.
enum class LevelVar { Cloud, Height, WindSpeed, WindDir, DewPoint, Temperature, Count };
enum class SurfaceVar { DewPoint2m, Temperature2m, Precipitation, WeatherCode, Snowfall };

// Points into the Json root that parseUtc holds, so it must not outlive that call. Only one of
// levelVar and surfaceVar counts, and level says which.
struct Series {
    const Json* values = nullptr;
    bool level = false;
    LevelVar levelVar = LevelVar::Cloud;
    SurfaceVar surfaceVar = SurfaceVar::Precipitation;
};

// One pressure level of the answer: which series carry its variables (null where absent).
struct Level {
    std::string suffix; // "_500hPa"
    std::array<const Json*, static_cast<std::size_t>(LevelVar::Count)> vars{};
};

bool contains(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

// How a member name is read, by the words it contains (the same precedence for every name).
std::optional<Series> classify(std::string_view name, std::string& levelSuffix) {
    // The text after the word becomes the key of the level: "windspeed_500hPa" and
    // "cloudcover_500hPa" both give "_500hPa", which is how parseUtc brings them together in one
    // Level.
    auto level = [&](LevelVar v, std::string_view word) -> std::optional<Series> {
        const std::size_t at = name.find(word);
        levelSuffix = std::string(name.substr(at + word.size()));
        Series s;
        s.level = true;
        s.levelVar = v;
        return s;
    };
    auto surface = [](SurfaceVar v) -> std::optional<Series> {
        Series s;
        s.surfaceVar = v;
        return s;
    };
    if (contains(name, "geopotential_height")) return level(LevelVar::Height, "geopotential_height");
    if (contains(name, "cloudcover")) return level(LevelVar::Cloud, "cloudcover");
    if (contains(name, "windspeed")) return level(LevelVar::WindSpeed, "windspeed");
    if (contains(name, "winddirection")) return level(LevelVar::WindDir, "winddirection");
    // The _2m names are tested before the bare words they contain. Otherwise "dewpoint_2m" would
    // be read as the dew point of a level with the suffix "_2m".
    if (contains(name, "dewpoint_2m")) return surface(SurfaceVar::DewPoint2m);
    if (contains(name, "dewpoint")) return level(LevelVar::DewPoint, "dewpoint");
    if (contains(name, "temperature_2m")) return surface(SurfaceVar::Temperature2m);
    if (contains(name, "temperature")) return level(LevelVar::Temperature, "temperature");
    if (contains(name, "precipitation")) return surface(SurfaceVar::Precipitation);
    if (contains(name, "weathercode")) return surface(SurfaceVar::WeatherCode);
    if (contains(name, "snowfall")) return surface(SurfaceVar::Snowfall);
    return std::nullopt;
}

// The i-th value of a series, when it is a finite number.
std::optional<double> valueAt(const Json* series, std::size_t i) {
    // A missing series, or an array shorter than the time list, reads as no value, just as a JSON
    // null does below.
    if (!series || i >= series->size()) return std::nullopt;
    const Json& v = (*series)[i];
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

// Clamps first, because casting a double beyond the range of float is undefined. Expects no NaN;
// valueAt has already dropped those.
float toFloat(double d) {
    constexpr double kMax = std::numeric_limits<float>::max();
    return static_cast<float>(d > kMax ? kMax : (d < -kMax ? -kMax : d));
}

// Clamps to the integer range for the same reason, then drops the fraction, so 61.9 becomes 61.
std::int32_t toInt(double d) {
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(d > kMax ? kMax : (d < kMin ? kMin : d));
}

std::vector<float>& listOf(MeteoData& d, LevelVar v) {
    switch (v) {
    case LevelVar::Cloud:
        return d.cloudCover;
    case LevelVar::Height:
        return d.altitudes;
    case LevelVar::WindSpeed:
        return d.windSpeed;
    case LevelVar::WindDir:
        return d.windDirection;
    case LevelVar::DewPoint:
        return d.dewPoint;
    default:
        return d.temperature;
    }
}

} // namespace

// With covers 0.2, 0.4, 0.6, 0.8 from the lowest level up, the entries are 0.8/4 = 0.2, 1.4/4 =
// 0.35 and 1.8/4 = 0.45. Fewer than two levels leave the list empty.
void OpenMeteoParser::computeColorVariation(MeteoData& d) {
    const std::size_t n = d.cloudCover.size();
    d.colorVariation.clear();
    if (n < 2) return;
    d.colorVariation.reserve(n - 1);
    float sum = 0;
    for (std::size_t k = n - 1; k >= 1; --k) {
        sum += d.cloudCover[k];
        d.colorVariation.push_back(sum / static_cast<float>(n));
    }
}

TimedMeteoData OpenMeteoParser::toLocalKeys(TimedMeteoData utc) {
    TimedMeteoData local;
    // In UTC order: where two UTC hours share a local hour, the later one replaces the earlier.
    while (!utc.data.empty()) {
        // Takes the node out of the map, so the hour's lists change owner without being copied.
        // The shrinking map is also what ends the loop.
        auto node = utc.data.extract(utc.data.begin());
        node.key() = node.key().specifyKind(plat::DateTimeKind::Utc).toLocalTime();
        local.data.insert_or_assign(node.key(), std::move(node.mapped()));
    }
    return local;
}

plat::Result<TimedMeteoData> OpenMeteoParser::parse(std::string_view body, std::string_view source) {
    auto utc = parseUtc(body, source);
    if (!utc) return utc.failure();
    return toLocalKeys(std::move(*utc));
}

plat::Result<TimedMeteoData> OpenMeteoParser::parseUtc(std::string_view body, std::string_view source) {
    if (body.size() > kMaxBodyBytes) return plat::fail("Forecast answer too large", source);
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // which the next check turns into a failure.
    Json root = Json::parse(body.begin(), body.end(), nullptr, false);
    if (root.is_discarded() || !root.is_object())
        return plat::fail("Forecast answer is not a JSON object", source);
    auto hourlyIt = root.find("hourly");
    if (hourlyIt == root.end() || !hourlyIt->is_object())
        return plat::fail("Forecast answer has no \"hourly\" object", source);
    const Json& hourly = *hourlyIt;
    auto timeIt = hourly.find("time");
    if (timeIt == hourly.end() || !timeIt->is_array())
        return plat::fail("Forecast answer has no \"hourly\".\"time\" list", source);
    if (timeIt->size() > kMaxHours) return plat::fail("Forecast answer holds too many hours", source);
    if (hourly.size() > kMaxSeries) return plat::fail("Forecast answer holds too many series", source);

    // Stays 0 when the answer has no finite number for it.
    float elevation = 0;
    if (auto e = root.find("elevation"); e != root.end() && e->is_number()) {
        const double d = e->get<double>();
        if (std::isfinite(d)) elevation = toFloat(d);
    }

    // UTC hour -> position in the arrays (a repeated hour keeps its last position).
    std::map<plat::DateTime, std::size_t> hours;
    for (std::size_t i = 0; i < timeIt->size(); ++i) {
        const Json& t = (*timeIt)[i];
        if (!t.is_string())
            return plat::fail("Forecast hour " + std::to_string(i) + " is not a text", source);
        auto utc = plat::DateTime::parseExact(t.get_ref<const std::string&>(), "yyyy-MM-ddTHH:mm");
        if (!utc) return plat::fail("Forecast hour \"" + t.get<std::string>() + "\" cannot be read", source);
        hours.insert_or_assign(utc->specifyKind(plat::DateTimeKind::Utc), i);
    }

    // The series in the answer's order; level series grouped by level, levels in their first order.
    std::vector<Series> surfaces;
    std::vector<Level> levels;
    for (auto it = hourly.begin(); it != hourly.end(); ++it) {
        if (it.key() == "time" || !it.value().is_array()) continue;
        std::string suffix;
        auto s = classify(it.key(), suffix);
        if (!s) continue;
        s->values = &it.value();
        if (!s->level) {
            surfaces.push_back(*s);
            continue;
        }
        Level* level = nullptr;
        for (auto& l : levels)
            if (l.suffix == suffix) level = &l;
        if (!level) {
            if (levels.size() >= kMaxSeries) continue;
            levels.push_back(Level{suffix, {}});
            // Used before the next push_back, which may move the elements and leave this pointer
            // dangling.
            level = &levels.back();
        }
        // If a variable comes twice for one level, the later array replaces the earlier one.
        level->vars[static_cast<std::size_t>(s->levelVar)] = s->values;
    }

    TimedMeteoData out;
    for (const auto& [hour, i] : hours) {
        MeteoData d;
        bool anyValue = false;
        for (const Series& s : surfaces) {
            auto v = valueAt(s.values, i);
            if (!v) continue;
            anyValue = true;
            switch (s.surfaceVar) {
            case SurfaceVar::DewPoint2m:
                d.dewPoint_2m = toFloat(*v);
                break;
            case SurfaceVar::Temperature2m:
                d.temperature_2m = toFloat(*v);
                break;
            case SurfaceVar::Precipitation:
                d.precipitation = toFloat(*v);
                break;
            case SurfaceVar::WeatherCode:
                d.weathercode = toInt(*v);
                break;
            case SurfaceVar::Snowfall:
                d.snowfall = toFloat(*v);
                break;
            }
        }
        for (const Level& level : levels) {
            // Values are gathered in a first pass and appended in a second, so a gap found late in
            // the level cannot leave half of it in the lists.
            std::array<std::optional<double>, static_cast<std::size_t>(LevelVar::Count)> values;
            bool complete = true;
            for (std::size_t k = 0; k < values.size(); ++k) {
                if (!level.vars[k]) continue;
                values[k] = valueAt(level.vars[k], i);
                if (!values[k]) complete = false;
            }
            if (!complete) continue;
            for (std::size_t k = 0; k < values.size(); ++k) {
                if (!values[k]) continue;
                anyValue = true;
                const auto var = static_cast<LevelVar>(k);
                const float f = toFloat(*values[k]);
                // Cloud cover arrives in percent and is kept as a fraction: 75 becomes 0.75.
                listOf(d, var).push_back(var == LevelVar::Cloud ? f / 100.f : f);
            }
        }
        // An hour without a single usable value still gets its entry, with the fields at their
        // defaults and elevation at 0.
        if (anyValue) d.elevation = elevation;
        // Needs the finished cloudCover list, so it runs after the last level was appended.
        computeColorVariation(d);
        out.data.emplace(hour, std::move(d));
    }
    return out;
}
