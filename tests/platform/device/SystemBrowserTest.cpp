// The system browser: which URLs are handed on, and that the opener is started with an argument
// vector rather than a command line.
#include "platform/device/SystemBrowser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

using plat::SystemBrowser;

TEST(SystemBrowserTest, OnlyHttpAndHttpsUrlsAreOpened) {
    std::vector<std::vector<std::string>> started;
    SystemBrowser::setLauncher([&](const std::vector<std::string>& argv) -> plat::Status {
        started.push_back(argv);
        return {};
    });
    struct Case {
        const char* url;
        bool opens;
    };
    // The scheme matches in either case and a host must follow it. Spaces and line breaks are
    // refused, while shell characters pass because no shell reads them.
    const Case cases[] = {{"https://example.org/a?b=c", true},
                          {"HTTP://example.org", true},
                          {"http://x.example/$(id);`id`", true}, // opened as one argument
                          {"javascript:alert(1)", false},
                          {"file:///etc/passwd", false},
                          {"--version", false},
                          {"https://", false},
                          {"https:///path", false},
                          {"https://a.example/x y", false},
                          {"https://a.example/\n", false},
                          {"", false}};
    for (const Case& c : cases) {
        // Emptied for each URL, so that a size of one means this URL was launched once.
        started.clear();
        EXPECT_EQ(static_cast<bool>(SystemBrowser::openURL(c.url)), c.opens) << c.url;
        if (c.opens) {
            ASSERT_EQ(started.size(), 1u);
            // The URL must arrive unchanged as a single argument, with even the upper-case scheme
            // kept.
            EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", c.url}));
        } else {
            EXPECT_TRUE(started.empty()) << c.url;
        }
    }
    // The launcher refers to the local list, so it must not stay installed once the test returns.
    SystemBrowser::setLauncher(nullptr);
}

TEST(SystemBrowserTest, MailAddressesOpenInTheMailProgram) {
    std::vector<std::vector<std::string>> started;
    SystemBrowser::setLauncher([&](const std::vector<std::string>& argv) -> plat::Status {
        started.push_back(argv);
        return {};
    });
    EXPECT_TRUE(SystemBrowser::openURL("mailto:help@example.org?subject=Map"));
    EXPECT_TRUE(SystemBrowser::openURL("MAILTO:help@example.org"));
    EXPECT_FALSE(SystemBrowser::openURL("mailto:"));
    // A line break could add a further mail header, so the address is refused whole rather than
    // cut at the break.
    EXPECT_FALSE(SystemBrowser::openURL("mailto:a@example.org\nBcc: b@example.org"));
    EXPECT_FALSE(SystemBrowser::openURL("mailto:a b@example.org"));
    // Two accepted addresses reached the launcher; the three refused ones never did.
    EXPECT_EQ(started.size(), 2u);
    SystemBrowser::setLauncher(nullptr);
}

TEST(SystemBrowserTest, SpawnPassesArgumentsWithoutAShell) {
    // The process id keeps test runs going on at the same time out of each other's folder, which
    // the entry count below depends on.
    const auto dir = std::filesystem::temp_directory_path() / ("vallora-spawn-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // A shell would make "a" and then run a second touch; an argument vector hands the whole text to
    // touch as one file name.
    const auto name = dir / "a; touch made";
    ASSERT_TRUE(SystemBrowser::spawn({"touch", name.string()}));
    // The file is made by another process, and a successful spawn does not promise that it has
    // finished, so the test polls for up to 500 x 10 ms = 5 s.
    for (int i = 0; i < 500 && !std::filesystem::exists(name); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(name));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
    // A program that cannot be found must be reported to the caller, not just fail inside the
    // child process.
    EXPECT_FALSE(SystemBrowser::spawn({"vallora-no-such-program-xyz"}));
    EXPECT_FALSE(SystemBrowser::spawn({}));
    std::filesystem::remove_all(dir);
}
