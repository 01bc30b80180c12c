#pragma once
// Reading the answers of the account API (login, social login, sign-up, token check). Answers come
// from outside: nothing here throws, whatever the body holds. Member order is kept as received.
#include "platform/core/Result.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace account {

inline constexpr std::size_t kMaxAnswerBytes = std::size_t(4) << 20;

// The answer as a JSON object; anything else (not JSON, an array, a bare value, too long) is an
// error naming `source`.
plat::Result<nlohmann::ordered_json> parseAnswer(std::string_view body, std::string_view source = {});

// A member as stored text: a string as it is, a number or boolean as its JSON text (an "id" of 42
// gives "42"), an object or array as its JSON text; "" when absent or null.
std::string fieldText(const nlohmann::ordered_json& answer, std::string_view member);

// Whether the answer carries an "error" member that is not null.
bool hasError(const nlohmann::ordered_json& answer);

// The refusal of a failed sign-up: "Error : ", then for each member of the body's "errors" object in
// order a line break, the member name, one blank and the first message of its array.
std::string signUpErrorMessage(std::string_view body);

} // namespace account
