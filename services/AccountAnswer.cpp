#include "services/AccountAnswer.h"

#include <fmt/format.h>

namespace account {

plat::Result<nlohmann::ordered_json> parseAnswer(std::string_view body, std::string_view source) {
    if (body.size() > kMaxAnswerBytes)
        return plat::fail(
            fmt::format("Account answer of {} is larger than {} bytes", source, kMaxAnswerBytes), source);
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(body, nullptr, false);
    if (j.is_discarded()) return plat::fail(fmt::format("Account answer of {} is not JSON", source), source);
    if (!j.is_object())
        return plat::fail(fmt::format("Account answer of {} is not a JSON object", source), source);
    return j;
}

namespace {
std::string scalarText(const nlohmann::ordered_json& v) {
    if (v.is_null()) return {};
    if (v.is_string()) return v.get<std::string>();
    return v.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
} // namespace

std::string fieldText(const nlohmann::ordered_json& answer, std::string_view member) {
    if (!answer.is_object()) return {};
    auto it = answer.find(std::string(member));
    return it == answer.end() ? std::string() : scalarText(*it);
}

bool hasError(const nlohmann::ordered_json& answer) {
    if (!answer.is_object()) return false;
    auto it = answer.find("error");
    return it != answer.end() && !it->is_null();
}

std::string signUpErrorMessage(std::string_view body) {
    std::string message = "Error : ";
    auto parsed = parseAnswer(body);
    if (!parsed) return message;
    auto errors = parsed->find("errors");
    if (errors == parsed->end() || !errors->is_object()) return message;
    for (auto it = errors->begin(); it != errors->end(); ++it) {
        message += '\n';
        message += it.key();
        message += ' ';
        const auto& list = it.value();
        if (list.is_array()) {
            if (!list.empty()) message += scalarText(list.front());
        } else {
            message += scalarText(list);
        }
    }
    return message;
}

} // namespace account
