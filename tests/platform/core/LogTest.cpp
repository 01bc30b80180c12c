// Every line of the platform log, whatever sink takes it: no secret, no control character, and no
// line that outside text could forge.
#include "platform/core/Log.h"
#include "platform/core/Redact.h"
#include "tests/support/SceneHarness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <unistd.h>

namespace {

// What the default sink writes to stderr while `f` runs.
template <typename F>
std::string stderrOf(F f) {
    // Pushes out anything buffered earlier, so it goes to the real stderr and not into the
    // capture.
    std::fflush(stderr);
    std::FILE* capture = std::tmpfile();
    // Keeps a second descriptor for the real stderr, needed to put it back afterwards.
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(::fileno(capture), STDERR_FILENO);
    f();
    // Must come before the descriptor is restored, or buffered output would miss the capture.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    std::string out;
    // The duplicated descriptor shares its file position with the capture, which now stands behind
    // the written text.
    std::rewind(capture);
    // An int holds EOF apart from every byte value, including 0xFF.
    for (int c; (c = std::fgetc(capture)) != EOF;)
        out += static_cast<char>(c);
    std::fclose(capture);
    return out;
}

} // namespace

TEST(LogTest, ControlCharactersAreEscaped) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"plain text, Zoë, 日本", "plain text, Zoë, 日本"},
        {"x.test\n[error] forged", "x.test\\n[error] forged"},
        {"a\r\nb\tc", "a\\r\\nb\\tc"},
        {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"del\x7f", "del\\x7f"},
        {"csi \xc2\x9b"
         "31m, nel \xc2\x85",
         "csi \\u009b31m, nel \\u0085"},
        {"\xc2\xa0nbsp and \xc2", "\xc2\xa0nbsp and \xc2"}, // not controls
        {"back\\slash", "back\\slash"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::escapeControlCharacters(c.in), c.out) << c.in;
}

TEST(LogTest, EverySinkGetsTheSanitizedLine) {
    // The password holds a slash, so redaction must not stop at the first one; a line break
    // followed by a fake level prefix and a token in a query complete the line.
    const std::string hostile =
        "Host setting \"main\": cannot use \"https://bob:se/cretPW1@host\n[error] forged"
        "?access_token=t0k3n\"";
    const std::string expected = "Host setting \"main\": cannot use \"https://***@host\\n[error] forged"
                                 "?access_token=***\"";
    {
        // Lives in this block only: the stderr check below needs the default sink back in place.
        vtest::LogCapture capture;
        plat::logError(hostile);
        plat::logWarningF("{}", hostile);
        ASSERT_EQ(capture.lines().size(), 2u);
        EXPECT_EQ(capture.lines()[0], expected);
        EXPECT_EQ(capture.lines()[1], expected);
    }
    // The default sink: one line on stderr.
    const std::string out = stderrOf([&] { plat::logError(hostile); });
    EXPECT_EQ(out, "[error] " + expected + "\n");
}

TEST(LogTest, OnceLogsTheFirstLineOfEachCause) {
    vtest::LogCapture capture;
    // A hundred rounds leave one line per cause, and a new cause afterwards still gets its own.
    for (int frame = 0; frame < 100; ++frame) {
        plat::logErrorOnceF("test cause A", "Cannot create {}: Not a directory", "/data/a");
        plat::logOnce(plat::LogLevel::Warning, "test cause B", "second cause");
    }
    plat::logOnce(plat::LogLevel::Error, "test cause C", "third\ncause");
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Cannot create /data/a: Not a directory");
    EXPECT_EQ(lines[1], "second cause");
    EXPECT_EQ(lines[2], "third\\ncause");
}
