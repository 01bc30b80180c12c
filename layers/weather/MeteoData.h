#pragma once
// The forecast of one point: per hour, values at the pressure levels the answer has, lowest level
// (1000 hPa) first, plus the surface values. Plain data; any thread may hold a copy.
#include "platform/text/DateTime.h"

#include <cstdint>
#include <map>
#include <vector>

struct MeteoData {
    std::vector<float> altitudes;      // geopotential height of each level, metres
    std::vector<float> cloudCover;     // 0..1
    std::vector<float> colorVariation; // cover summed from the top down, over the level count
    std::vector<float> windSpeed;      // km/h
    std::vector<float> windDirection;  // degrees the wind comes from
    std::vector<float> dewPoint;       // degrees C
    std::vector<float> temperature;    // degrees C
    float dewPoint_2m = 0;
    float temperature_2m = 0;
    float precipitation = 0; // mm in the hour
    std::int32_t weathercode = 0;
    float elevation = 0; // ground elevation of the point in the model, metres
    float snowfall = 0;  // cm in the hour
};

struct TimedMeteoData {
    // Local wall-clock hour -> forecast.
    std::map<plat::DateTime, MeteoData> data;

    // The entry of that local hour, or null.
    const MeteoData* at(const plat::DateTime& localHour) const {
        auto it = data.find(localHour);
        return it == data.end() ? nullptr : &it->second;
    }
};
