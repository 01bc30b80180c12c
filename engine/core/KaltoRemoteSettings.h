#pragma once
// The engine's own store of remote settings: values that the makers' servers may set to steer a
// running app. No remote source is connected yet, so every key reads as its default unless a value
// was put in (tests, and later the fetch of the remote values). Main thread only.
#include <map>
#include <string>
#include <string_view>

class KaltoRemoteSettings {
public:
    static std::string getString(std::string_view key, std::string_view defaultValue) {
        auto it = values().find(std::string(key));
        return it == values().end() ? std::string(defaultValue) : it->second;
    }
    static void setString(std::string_view key, std::string_view value) {
        values()[std::string(key)] = std::string(value);
    }
    static void clear() { values().clear(); }

private:
    static std::map<std::string, std::string>& values() {
        static std::map<std::string, std::string> v;
        return v;
    }
};
