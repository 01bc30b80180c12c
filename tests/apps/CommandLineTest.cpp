/*
 * Checks how the program's arguments become options, and which message a bad one gives. Each test
 * passes its arguments through parse(), which calls the real parser, and then looks at either the
 * options or the error text. The messages are compared in full, so rewording one means changing it
 * here too.
 */
#include "apps/vallora/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vallora::parseCommandLine;

namespace {

plat::Result<vallora::CommandLineOptions> parse(std::vector<const char*> args) {
    // Puts the program name first, as main receives it, so the tests list only the real arguments.
    args.insert(args.begin(), "vallora");
    return parseCommandLine(static_cast<int>(args.size()), args.data());
}

} // namespace

TEST(CommandLineTest, ReadsEveryFlag) {
    auto r = parse({"--data-dir", "/tmp/v", "--headless", "--frames", "5", "--until-loaded", "--screenshot",
                    "shot.png", "--size", "640x480", "--open", "vallora://a", "--open", "track.gpx"});
    ASSERT_TRUE(r) << r.error().message;
    EXPECT_EQ(r->dataDir, "/tmp/v");
    EXPECT_TRUE(r->headless);
    EXPECT_EQ(r->frames, 5);
    EXPECT_TRUE(r->untilLoaded);
    EXPECT_EQ(r->screenshot, "shot.png");
    EXPECT_EQ(r->width, 640);
    EXPECT_EQ(r->height, 480);
    EXPECT_EQ(r->open, (std::vector<std::string>{"vallora://a", "track.gpx"}));
    EXPECT_FALSE(r->help);

    // No arguments at all is valid and gives the defaults.
    auto defaults = parse({});
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->width, 1280);
    EXPECT_EQ(defaults->frames, 0);
    EXPECT_TRUE(parse({"-h"})->help);
}

TEST(CommandLineTest, BadFlagsAreErrorsNamingThem) {
    // The numbers sit just outside the limits: 0 below 1, 15 below 16, 16385 above 16384. "3x"
    // starts with a digit but must not pass as 3.
    const struct {
        std::vector<const char*> args;
        const char* error;
    } cases[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--headless", "--data-dir"}, "--data-dir needs a value"},
        {{"--frames", "0"}, "--frames needs a whole number of at least 1"},
        {{"--frames", "3x"}, "--frames needs a whole number of at least 1"},
        {{"--size", "640"}, "--size needs WIDTHxHEIGHT, each from 16 to 16384"},
        {{"--size", "15x400"}, "--size needs WIDTHxHEIGHT, each from 16 to 16384"},
        {{"--size", "640x16385"}, "--size needs WIDTHxHEIGHT, each from 16 to 16384"},
        {{"--fullscreen"}, "unknown option --fullscreen"},
    };
    for (const auto& c : cases) {
        auto r = parse(c.args);
        ASSERT_FALSE(r) << c.error;
        EXPECT_EQ(r.error().message, c.error);
    }
}
