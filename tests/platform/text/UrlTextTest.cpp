// Percent-decoding and query parameters, as links, OAuth returns and file addresses use them.
#include "platform/text/UrlText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(UrlText, PercentDecodingKeepsWhatIsNotAnEscape) {
    struct Case {
        const char* in;
        bool plusIsSpace;
        // A std::string and not a char pointer, because "%00x" decodes to a text with a zero byte
        // inside, where a C string would end.
        std::string out;
    };
    const Case cases[] = {
        {"a%20b%2Fc", false, "a b/c"},
        {"%41%62", false, "Ab"},
        {"100%", false, "100%"},
        {"%4", false, "%4"},
        {"%zz%4g", false, "%zz%4g"},
        {"a+b", false, "a+b"},
        {"a+b%2B", true, "a b+"},
        {"%00x", false, std::string("\0x", 2)},
        {"", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::percentDecode(c.in, c.plusIsSpace), c.out) << c.in;
}

// Names are decoded before they are compared, so "na%6De" is found as "name" (%6D is m). A
// parameter without a value gives an empty text, and only an absent name gives nullopt.
TEST(UrlText, QueryParametersAreFoundByTheirDecodedName) {
    const std::string query = "a=1&na%6De=x%20y&flag&b=&a=2&q=c+d";
    EXPECT_EQ(plat::queryParameter(query, "a"), "1") << "the first one";
    EXPECT_EQ(plat::queryParameter(query, "name"), "x y");
    EXPECT_EQ(plat::queryParameter(query, "flag"), "");
    EXPECT_EQ(plat::queryParameter(query, "b"), "");
    EXPECT_EQ(plat::queryParameter(query, "q"), "c+d");
    // The last argument turns a plus into a space; without it the plus stays.
    EXPECT_EQ(plat::queryParameter(query, "q", true), "c d");
    EXPECT_EQ(plat::queryParameter(query, "missing"), std::nullopt);
    EXPECT_EQ(plat::queryParameter("", "a"), std::nullopt);
}

} // namespace
