#pragma once
// Reads the hourly answer of the forecast API (a root with "elevation" and "hourly", whose "time"
// texts are UTC hours "yyyy-MM-ddTHH:mm" and whose other members are one array per variable) into
// a TimedMeteoData keyed by local hours. parseUtc and toLocalKeys split the work: the first is pure
// and safe on any thread; the second reads the process time zone, so it runs on the main thread.
//
// Each local hour keeps the values of its own position in the arrays: where clocks go back and two
// UTC hours share one local hour, the later one wins and the hours after it still take their own
// values. A pressure level with a null or missing value in any of its level variables at an hour is
// left out of every level list of that hour, so the lists stay aligned level for level.
#include "layers/weather/MeteoData.h"
#include "platform/core/Result.h"

#include <cstddef>
#include <string_view>

class OpenMeteoParser {
public:
    // Bodies and counts beyond these are refused before anything is built.
    static constexpr std::size_t kMaxBodyBytes = 32u << 20;
    static constexpr std::size_t kMaxHours = 24 * 31;
    static constexpr std::size_t kMaxSeries = 512;

    // `source` names the answer (its URL) in error messages. Keys are local hours (main thread).
    static plat::Result<TimedMeteoData> parse(std::string_view body, std::string_view source = {});
    // The same keyed by UTC hours. Any thread.
    static plat::Result<TimedMeteoData> parseUtc(std::string_view body, std::string_view source = {});
    // UTC keys to local hours, each hour keeping its own values. Main thread (reads the time zone).
    static TimedMeteoData toLocalKeys(TimedMeteoData utc);

    // Fills colorVariation from cloudCover: entry j is the cover of the top j + 1 levels summed, over
    // the number of levels (the lowest level never enters it).
    static void computeColorVariation(MeteoData& d);
};
