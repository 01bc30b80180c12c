// Answers of the account API (account::parseAnswer, fieldText, hasError, signUpErrorMessage): only a
// JSON object is accepted, every member reads as text, and the sign-up message always starts as the
// user expects.
#include "fuzz/FuzzSupport.h"
#include "services/AccountAnswer.h"

#include <string>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vfuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string message = account::signUpErrorMessage(text);
    FUZZ_CHECK(message.rfind("Error : ", 0) == 0);
    auto answer = account::parseAnswer(text, "fuzz");
    if (!answer) return 0;
    FUZZ_CHECK(answer->is_object());
    for (const char* member : {"email", "username", "firstname", "lastname", "id", "beta", "extra",
                               "auth_token", "provider", "created_at"})
        (void)account::fieldText(*answer, member);
    for (auto it = answer->begin(); it != answer->end(); ++it) {
        const std::string value = account::fieldText(*answer, it.key());
        if (it->is_string()) FUZZ_CHECK(value == it->get<std::string>());
        if (it->is_null()) FUZZ_CHECK(value.empty());
    }
    (void)account::hasError(*answer);
    return 0;
}
