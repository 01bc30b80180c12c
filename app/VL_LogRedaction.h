#pragma once
#include <string>
#include <string_view>

// `text` with the values of secret "name=value" pairs (names ending in "token", "key", "password",
// "passwd" or "secret", or "pwd", any case) and URL passwords replaced by "***".
std::string redactLogText(std::string_view text);
