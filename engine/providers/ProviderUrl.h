#pragma once
// Small pieces the tile providers build their URLs from.
#include <cstdint>
#include <string>
#include <string_view>

class ProviderUrl {
public:
    // Decimal text of a tile number.
    static std::string num(std::int64_t v);
    static bool isHttps(std::string_view url);
    // `secret` when `url` goes over https; otherwise nothing, so a key or token never travels in
    // clear text (a warning naming `what`, never the secret, is logged once per provider kind).
    static std::string secretOverHttps(const std::string& secret, std::string_view url,
                                       std::string_view what);
    // "https://host" + ":443" unless the base names a port already (a test server's base does).
    static std::string withHttpsPort(const std::string& base);
};
