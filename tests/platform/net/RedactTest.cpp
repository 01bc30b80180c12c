#include "platform/net/Redact.h"

#include <gtest/gtest.h>

using plat::redactSecrets;

TEST(RedactTest, SecretQueryValuesAreHiddenWhereverTheyStand) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"https://t.example/v4/mapbox.streets/3/4/5.jpg?access_token=pk.ey.J1_ab-c",
         "https://t.example/v4/mapbox.streets/3/4/5.jpg?access_token=***"},
        {"http://r.example/REST/v1/Elevation/Bounds?bounds=1,2,3,4&rows=11&key=AbC-123_x&heights=sealevel",
         "http://r.example/REST/v1/Elevation/Bounds?bounds=1,2,3,4&rows=11&key=***&heights=sealevel"},
        {"https://m.example/stravarefreshtokenrefreshtoken=r3fr3sh",
         "https://m.example/stravarefreshtokenrefreshtoken=***"},
        {"https://m.example/x?token=zz#frag", "https://m.example/x?token=***#frag"},
        {"?Access_Token=ABC&APIKEY=def&apikey=ghi", "?Access_Token=***&APIKEY=***&apikey=***"},
        {"POST /login password=hunter2&user=bob", "POST /login password=***&user=bob"},
        {"?passwd=a1&pwd=b2&client_secret=c3", "?passwd=***&pwd=***&client_secret=***"},
        {"header user-token=abcd", "header user-token=***"},
        // User info is hidden whole, whatever it holds: a user name alone can be a token.
        {"https://bob:hunter2@h.example/x", "https://***@h.example/x"},
        {"https://bob:se/cretPW1@host", "https://***@host"},
        {"https://bob:se?cr#et@host/x?y=1", "https://***@host/x?y=1"},
        {"host \"https://a:b@c@h.example\" refused", "host \"https://***@h.example\" refused"},
        {"https://user@h.example/x", "https://***@h.example/x"},
        {"two https://a:1@x.example and http://b:2@y.example",
         "two https://***@x.example and http://***@y.example"},
        {"404 - HTTP/1.1 404 Not Found - https://a.example/a?key=K1 then https://b.example/b?token=T2&z=1",
         "404 - HTTP/1.1 404 Not Found - https://a.example/a?key=*** then https://b.example/b?token=***&z=1"},
        // Nothing secret: unchanged.
        {"https://a.example/tiles/12/2135/1467.png?lang=fr&zoom=12",
         "https://a.example/tiles/12/2135/1467.png?lang=fr&zoom=12"},
        {"?key=&x=1", "?key=&x=1"},
        {"https://@h.example/x", "https://@h.example/x"},
        {"mail bob@h.example from https://h.example/x", "mail bob@h.example from https://h.example/x"},
        {"keyboard=qwerty", "keyboard=qwerty"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(redactSecrets(c.in), c.out) << c.in;
}

TEST(RedactTest, EverythingAfterTheRenewalMarkerIsCut) {
    struct Case {
        const char* in;
        const char* out;
    };
    // The renewal token ends the address, so no character can be trusted to end it.
    const Case cases[] = {
        {"0 - timeout - https://m.example/stravarefreshtokenrefreshtoken=a&b#c d\"e",
         "0 - timeout - https://m.example/stravarefreshtokenrefreshtoken=***"},
        {"GET https://m.example/stravarefreshtokenREFRESHTOKEN=tok en then more",
         "GET https://m.example/stravarefreshtokenREFRESHTOKEN=***"},
        {"refreshtoken=", "refreshtoken="},
        {"?refresh_token=abc&x=1", "?refresh_token=***&x=1"}, // an ordinary pair stays a pair
        {"refreshtoken is not set", "refreshtoken is not set"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(redactSecrets(c.in), c.out) << c.in;
}

TEST(RedactTest, RegisteredValuesAreHiddenInPathsToo) {
    plat::clearRedactedValues();
    plat::addRedactedValue("abc"); // too short to hide safely
    plat::addRedactedValue("PATHKEY");
    plat::addRedactedValue("PATHKEY99");
    EXPECT_EQ(redactSecrets("https://w.example/PATHKEY99/geoportail/wmts?layer=abc"),
              "https://w.example/***/geoportail/wmts?layer=abc");
    EXPECT_EQ(redactSecrets("PATHKEY and PATHKEY"), "*** and ***");
    plat::clearRedactedValues();
    EXPECT_EQ(redactSecrets("PATHKEY"), "PATHKEY");
}

TEST(RedactTest, LogRedactedWritesTheMaskedLine) {
    std::vector<std::string> lines;
    auto previous = plat::setLogSink([&](plat::LogLevel, std::string_view t) { lines.emplace_back(t); });
    plat::logRedactedF(plat::LogLevel::Error, "{} - {} - {}", 0, "timeout",
                       "https://x.example/a?access_token=s3cr3t");
    plat::setLogSink(previous);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "0 - timeout - https://x.example/a?access_token=***");
}
