#pragma once
// The one door through which the app logs usage events and reads remote settings (the process-wide
// platform services). Main thread only.
#include <cstdint>
#include <string>
#include <string_view>

class VL_AnalyticsWrapper {
public:
    // The analytics service's own names for a sign-up and a login.
    static const std::string EventSignUp;
    static const std::string EventLogin;

    static void LogEvent(std::string_view name);
    static void LogEvent(std::string_view name, std::string_view parameterName, std::int64_t value);
    static void LogEvent(std::string_view name, std::string_view parameterName, std::string_view value);

    // The last activated fetched value, else the registered default; a key with neither reads as
    // false, 0, "" or 0.0, and so does a value of another type than asked for.
    static bool getRemoteSettingBool(std::string_view key);
    static std::int64_t getRemoteSettingLong(std::string_view key);
    static std::string getRemoteSettingString(std::string_view key);
    static double getRemoteSettingDouble(std::string_view key);
};
